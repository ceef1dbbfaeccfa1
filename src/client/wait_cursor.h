#pragma once
#include "desktop/wait_cursor.h"
