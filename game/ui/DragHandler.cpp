#include "game/ui/DragHandler.h"
