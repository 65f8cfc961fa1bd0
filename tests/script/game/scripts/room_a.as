const string NAME = "A";
#include "room.as"
