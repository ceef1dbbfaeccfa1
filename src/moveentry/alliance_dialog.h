#pragma once
#include "moveentry/dialogs/alliance_dialog.h"
