// Each function loads one malformed document.
void main()
{
}

void brokenRoom() { loadRoom("rooms/globals_broken"); }
void brokenRoomPrecache() { precacheRoom("rooms/globals_broken"); }
void brokenAnimation() { precacheAnimation("anims/globals_broken"); }
