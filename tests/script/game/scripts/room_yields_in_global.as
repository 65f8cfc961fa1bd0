float started = yield();

void onLoad()
{
}
