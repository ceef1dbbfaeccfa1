#pragma once
#include "desktop/game_text.h"
