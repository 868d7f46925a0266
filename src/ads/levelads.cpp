#include "ads/levelads.hpp"
