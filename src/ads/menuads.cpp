#include "ads/menuads.hpp"
