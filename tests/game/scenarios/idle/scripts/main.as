// Shows the garden and keeps running until the window is closed.
void main()
{
    loadRoom("rooms/garden");
}
