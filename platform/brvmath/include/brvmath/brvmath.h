// brvmath: everything of the geometry library in one include.
#pragma once

#include "brvmath/alignment.h"
#include "brvmath/curves.h"
#include "brvmath/math_angle.h"
