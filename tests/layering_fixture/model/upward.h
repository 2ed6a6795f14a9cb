// An upward include the layering check must refuse.
#pragma once
#include "workspace/canvas.h"
