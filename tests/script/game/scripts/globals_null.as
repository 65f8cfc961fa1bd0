// The test fills the scene; main() leaves it alone.
void main()
{
}

void nullAddSprite() { StaticSprite@ s; addSprite(s); }
void nullAddAnimatedSprite() { AnimatedSprite@ s; addSprite(s); }
void nullAddNode() { addNode(null); }
void nullRemoveSprite() { StaticSprite@ s; removeSprite(s); }
void nullRemoveAnimatedSprite() { AnimatedSprite@ s; removeSprite(s); }
void nullRemoveNode() { removeNode(null); }
void nullAddText() { addText(null); }
void nullRemoveText() { removeText(null); }
void nullSetTintOn() { StaticSprite@ s; setTintOn(s); }
void nullSetTintOnAnimated() { AnimatedSprite@ s; setTintOn(s); }
void nullUpdateWalkSpeedOn() { StaticSprite@ s; updateWalkSpeedOn(s, 1); }
void nullUpdateWalkSpeedOnAnimated() { AnimatedSprite@ s; updateWalkSpeedOn(s, 1); }
void nullPathFindTo() { StaticSprite@ s; int x, y; pathFindTo(s, 1, 2, 1, 1, x, y); }
void nullPathFindToAnimated() { AnimatedSprite@ s; int x, y; pathFindTo(s, 1, 2, 1, 1, x, y); }
