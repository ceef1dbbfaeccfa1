#pragma once
#include "moveentry/dialogs/show_moves_dialog.h"
