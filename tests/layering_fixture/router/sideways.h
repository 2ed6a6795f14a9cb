// A sideways include the layering check must refuse.
#pragma once
#include "switch/vlan.h"
