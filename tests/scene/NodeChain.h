#pragma once
// A chain of nodes built as a script builds one, for the scene's tests and
// benchmarks: each new node added under the last one (downwards), or the
// chain so far added under each new node (upwards).

#include "scene/SceneNode.h"

namespace vorel::test {

struct NodeChain {
    RCRef<SceneNode> top;
    SceneNode* middle = nullptr;
    SceneNode* bottom = nullptr;
};

// The nodes are named "top", "bottom", "middle" (the one made halfway) and
// "link".
inline NodeChain buildNodeChain(int length, bool downwards)
{
    NodeChain chain;
    chain.top = new SceneNode(downwards ? "top" : "bottom");
    chain.bottom = chain.top.get();
    for (int i = 1; i < length; ++i) {
        const char* name = i == length / 2 ? "middle" : "link";
        if (i == length - 1)
            name = downwards ? "bottom" : "top";
        SceneNode* node = new SceneNode(name);
        if (downwards) {
            chain.bottom->addChild(node);
            chain.bottom = node;
        } else {
            node->addChild(chain.top.get());
            chain.top = node;
        }
        if (i == length / 2)
            chain.middle = node;
    }
    return chain;
}

} // namespace vorel::test
