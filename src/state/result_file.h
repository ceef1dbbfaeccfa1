#pragma once
#include "evaluation/result_writer.h"
