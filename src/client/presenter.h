#pragma once
#include "desktop/presenter.h"
