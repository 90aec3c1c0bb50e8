#pragma once
// The standard case under its former name.
#include "support/standard_case.h"
