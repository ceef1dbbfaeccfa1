#pragma once
#include "moveentry/dialogs/message_dialog.h"
