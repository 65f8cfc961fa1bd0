const string NAME = "B";
#include "room.as"
