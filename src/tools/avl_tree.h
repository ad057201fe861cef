// A height-balanced search tree. It owns its items, which stay at their addresses until they are deleted; a tree of the
// caller's own records holds pointers to them.
#pragma once

#include <algorithm>
#include <compare>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/integers.h"
#include "tools/str_util.h"

namespace qrx {

// An order is called as order(key or item, item) and answers something below, equal to or above 0.

// Numbers by value, texts byte by byte.
struct NaturalOrder {
    auto operator()(const auto& key, const auto& item) const { return key <=> item; }
};

struct CaseBlindOrder {
    int operator()(std::string_view key, std::string_view item) const { return strUtil_compareNoCase(key, item); }
};

// Records by one of their members. A key is a record or a value of that member.
template <auto member, typename Order = NaturalOrder>
struct MemberOrder {
    auto operator()(const auto& key, const auto& item) const {
        if constexpr (requires { key.*member; }) {
            return Order{}(key.*member, item.*member);
        } else {
            return Order{}(key, item.*member);
        }
    }
};

enum class Duplicates { Refused, Allowed };

template <typename Item>
struct AvlNode {
    using Link = std::unique_ptr<AvlNode>;

    Item item;
    Link left;
    Link right;
    int height = 1;
};

template <typename Item, typename Order = NaturalOrder>
struct AvlTree {
    typename AvlNode<Item>::Link root;
    size_t size = 0;
    Duplicates duplicates = Duplicates::Refused;
    [[no_unique_address]] Order order;
};

// Where a walk stands.
struct AvlPosition {
    size_t visited = 0;  // the items before this one
    int depth = 0;       // the root's is 0
};

namespace avl {

template <typename Link>
int heightOf(const Link& node) {
    return node ? node->height : 0;
}

template <typename Link>
void measure(Link& node) {
    node->height = 1 + std::max(heightOf(node->left), heightOf(node->right));
}

// Lifts the child on the `rising` side into the node's place.
template <typename Node, typename Link>
void rotate(Link& node, Link Node::*rising, Link Node::*sinking) {
    Link child = std::move((*node).*rising);
    (*node).*rising = std::move((*child).*sinking);
    measure(node);
    (*child).*sinking = std::move(node);
    node = std::move(child);
    measure(node);
}

template <typename Node>
void rebalance(std::unique_ptr<Node>& node) {
    measure(node);
    const int lean = heightOf(node->left) - heightOf(node->right);
    if (lean >= -1 && lean <= 1) return;
    const auto high = lean > 0 ? &Node::left : &Node::right;
    const auto low = lean > 0 ? &Node::right : &Node::left;
    std::unique_ptr<Node>& child = (*node).*high;
    if (heightOf((*child).*low) > heightOf((*child).*high)) rotate(child, low, high);
    rotate(node, high, low);
}

template <typename Tree, typename Item>
Item* insert(const Tree& tree, std::unique_ptr<AvlNode<Item>>& node, Item& item) {
    if (!node) {
        node = std::make_unique<AvlNode<Item>>(AvlNode<Item>{std::move(item), nullptr, nullptr});
        return &node->item;
    }
    const auto side = tree.order(item, node->item);
    if (side == 0 && tree.duplicates == Duplicates::Refused) return nullptr;
    Item* const stored = insert(tree, side > 0 ? node->right : node->left, item);
    rebalance(node);
    return stored;
}

template <typename Link>
Link detachFirst(Link& node) {
    if (!node->left) return std::exchange(node, std::move(node->right));
    Link first = detachFirst(node->left);
    rebalance(node);
    return first;
}

template <typename Tree, typename Link, typename Key>
Link detach(const Tree& tree, Link& node, const Key& key) {
    if (!node) return nullptr;
    Link found;
    if (const auto side = tree.order(key, node->item); side != 0) {
        found = detach(tree, side > 0 ? node->right : node->left, key);
    } else {
        found = std::move(node);
        node = found->right ? detachFirst(found->right) : std::move(found->left);
        if (node && found->left) node->left = std::move(found->left);
        if (node && found->right) node->right = std::move(found->right);
    }
    if (node) rebalance(node);
    return found;
}

// Visits in order the items for which `sideOf` is 0.
template <typename Node, typename Filter, typename Visitor>
int walk(Node* node, int depth, size_t& visited, Filter& sideOf, Visitor& visit) {
    if (!node) return 0;
    const auto side = sideOf(node->item);
    int result = side <= 0 ? walk(node->left.get(), depth + 1, visited, sideOf, visit) : 0;
    if (result == 0 && side == 0) {
        if constexpr (requires { visit(node->item); }) {
            result = visit(node->item);
        } else {
            result = visit(node->item, AvlPosition{visited++, depth});
        }
    }
    return result == 0 && side >= 0 ? walk(node->right.get(), depth + 1, visited, sideOf, visit) : result;
}

template <typename Item>
Item* outermost(AvlNode<Item>* node, typename AvlNode<Item>::Link AvlNode<Item>::*side) {
    while (node && node->*side) node = (node->*side).get();
    return node ? &node->item : nullptr;
}

}  // namespace avl

template <typename Item, typename Order>
void avlTree_init(AvlTree<Item, Order>& tree, Duplicates duplicates, Order order = {}) {
    tree = {nullptr, 0, duplicates, order};
}

// Answers the stored item; null when the tree refuses it as a duplicate. It goes before the items that equal it.
template <typename Item, typename Order>
Item* avlTree_insertGet(AvlTree<Item, Order>& tree, std::type_identity_t<Item> item) {
    Item* const stored = avl::insert(tree, tree.root, item);
    if (stored) ++tree.size;
    return stored;
}

template <typename Item, typename Order>
bool avlTree_insert(AvlTree<Item, Order>& tree, std::type_identity_t<Item> item) {
    return avlTree_insertGet(tree, std::move(item)) != nullptr;
}

// The first equal item on the way down from the root, or null.
template <typename Item, typename Order, typename Key>
Item* avlTree_find(const AvlTree<Item, Order>& tree, const Key& key) {
    for (AvlNode<Item>* node = tree.root.get(); node;) {
        const auto side = tree.order(key, node->item);
        if (side == 0) return &node->item;
        node = (side > 0 ? node->right : node->left).get();
    }
    return nullptr;
}

// Takes out the item that avlTree_find answers.
template <typename Item, typename Order, typename Key>
std::optional<Item> avlTree_delete(AvlTree<Item, Order>& tree, const Key& key) {
    const auto node = avl::detach(tree, tree.root, key);
    if (!node) return std::nullopt;
    --tree.size;
    return std::move(node->item);
}

// Calls `visit(item)` or `visit(item, position)` in order, and stops at the first answer that is not 0.
template <typename Item, typename Order, typename Visitor>
int avlTree_walk(const AvlTree<Item, Order>& tree, Visitor visit) {
    auto everyItem = [](const Item&) { return 0; };
    size_t visited = 0;
    return avl::walk(tree.root.get(), 0, visited, everyItem, visit);
}

// The same for the items that equal the key.
template <typename Item, typename Order, typename Key, typename Visitor>
int avlTree_walkEqual(const AvlTree<Item, Order>& tree, const Key& key, Visitor visit) {
    auto sideOf = [&](const Item& item) { return tree.order(key, item); };
    size_t visited = 0;
    return avl::walk(tree.root.get(), 0, visited, sideOf, visit);
}

template <typename Item, typename Order>
void avlTree_freeAll(AvlTree<Item, Order>& tree) {
    tree.root.reset();
    tree.size = 0;
}

template <typename Item, typename Order>
Item* avlTree_first(const AvlTree<Item, Order>& tree) {
    return avl::outermost(tree.root.get(), &AvlNode<Item>::left);
}

template <typename Item, typename Order>
Item* avlTree_last(const AvlTree<Item, Order>& tree) {
    return avl::outermost(tree.root.get(), &AvlNode<Item>::right);
}

}  // namespace qrx
