/*
 * Grows and updates the plain tree, a node's own components before its children.
 */
#include "PlainTree.h"

namespace bench {

PlainNode& PlainNode::addChild(int tickers) {
  auto node = std::make_unique<PlainNode>();
  for (int c = 0; c < tickers; ++c) node->components.push_back(std::make_unique<PlainTicker>());
  children.push_back(std::move(node));
  // Stays valid as more children are added: the vector moves the pointers, not the nodes.
  return *children.back();
}

void PlainNode::update() {
  for (auto& c : components) c->Update();
  for (auto& k : children) k->update();
}

}  // namespace bench
