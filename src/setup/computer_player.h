#pragma once
#include "evaluation/computer_player.h"
