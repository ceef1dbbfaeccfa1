#pragma once
#include "moveentry/dialogs/move_entry_dialog.h"
