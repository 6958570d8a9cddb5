#pragma once

#include "core/Text.h"
#include "model/Model.h"
