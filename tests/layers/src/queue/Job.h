#pragma once

#include "model/Model.h"
#include "rollback/Step.h"
