#pragma once
#include "client/printer_dialog.h"
