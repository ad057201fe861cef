// The name table and the tree, each against a standard container that is given the same steps.
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "tools/avl_tree.h"
#include "tools/name_hash.h"

namespace qrx::test {
namespace {

struct Named {
    std::string name;
};

// The entries live in the map, whose nodes do not move, and the table hands out their addresses.
// Comparing pointers thus shows that the very same entry was found. With only 700 names in 20000
// steps, names are often added, found, removed and added again.
TEST(NameHash, HoldsWhatAMapHolds) {
    std::mt19937 random(1);
    std::map<std::string, Named> model;
    auto table = nameHash_create<Named>(0);
    for (int step = 0; step < 20000; ++step) {
        const std::string name = "a_long_\xE4_name" + std::to_string(random() % 700);
        Named* const expected = model.contains(name) ? &model[name] : nullptr;
        ASSERT_EQ(nameHash_find(table, name), expected);
        if (random() % 2) {
            // The function makes a missing entry in the model and gives its address to the table.
            Named* const entry = nameHash_find(table, name, [&](std::string_view) { return &(model[name] = {name}); });
            ASSERT_EQ(entry, &model.at(name));
        } else {
            // The table must let go first: erasing from the model destroys the entry that it
            // points to.
            ASSERT_EQ(nameHash_remove(table, name), expected);
            model.erase(name);
        }
    }
    // A refused name must not stay behind either, or the counts below would differ.
    EXPECT_EQ(nameHash_find(table, "refused", [](std::string_view) -> Named* { return nullptr; }), nullptr);

    size_t visited = 0;
    // Each entry is removed while the walk stands on it. The result is false as long as the
    // removal answers that same entry.
    nameHash_walk(table, [&](Named& entry) { return ++visited, nameHash_remove(table, entry.name) != &entry; });
    EXPECT_EQ(visited, model.size());
    EXPECT_EQ(table.size(), 0U);
}

// -1 when the node is out of balance.
int checkedHeight(const AvlNode<int>* node) {
    if (!node) return 0;
    const int left = checkedHeight(node->left.get());
    const int right = checkedHeight(node->right.get());
    // A failure below is passed up as it is. Taken for a height, -1 beside 0 would differ by only
    // 1 and look balanced.
    return left < 0 || right < 0 || std::abs(left - right) > 1 ? -1 : 1 + std::max(left, right);
}

TEST(AvlTree, HoldsWhatAMultisetHoldsAndStaysBalanced) {
    std::mt19937 random(2);
    std::multiset<int> model;
    AvlTree<int> tree;
    avlTree_init(tree, Duplicates::Allowed);
    for (int step = 0; step < 4000; ++step) {
        const int key = static_cast<int>(random() % 100);
        // Three steps in five insert, so the tree grows and the 100 keys gather duplicates.
        if (random() % 5 < 3) {
            ASSERT_TRUE(avlTree_insert(tree, key));
            model.insert(key);
        } else {
            // extract takes out just one of several equal keys, as the tree's deletion must; erase
            // by key would take them all.
            ASSERT_EQ(avlTree_delete(tree, key).has_value(), !model.extract(key).empty());
        }
        size_t equal = 0;
        // The comma counts the item and then answers 0, which lets the walk go on.
        avlTree_walkEqual(tree, key, [&](int) { return ++equal, 0; });
        ASSERT_EQ(equal, model.count(key));
        ASSERT_GE(checkedHeight(tree.root.get()), 0);
    }
    std::vector<int> walked;
    avlTree_walk(tree, [&](int item) { return walked.push_back(item), 0; });
    EXPECT_EQ(walked, std::vector(model.begin(), model.end()));
    EXPECT_EQ(*avlTree_first(tree), walked.front());
    EXPECT_EQ(*avlTree_last(tree), walked.back());
}

TEST(AvlTree, RecordsAreFoundByAMemberAndKeepTheirAddresses) {
    AvlTree<Named, MemberOrder<&Named::name, CaseBlindOrder>> tree;
    // Names in rising order force rotations. The node of "e" goes in as a leaf, gets "F" below it,
    // and is a leaf again after "g", while its item must stay in place.
    for (const char* name : {"a", "B", "c", "D"}) avlTree_insert(tree, {name});
    const Named* const successor = avlTree_insertGet(tree, {"e"});
    for (const char* name : {"F", "g"}) avlTree_insert(tree, {name});
    EXPECT_FALSE(avlTree_insert(tree, {"b"}));

    std::string shape;
    const int stoppedWith = avlTree_walk(tree, [&](const Named& item, AvlPosition position) {
        shape += item.name + std::to_string(position.depth);
        // Positions count from 0, so the walk stops at the sixth item, "F", and never shows "g".
        // The 9 comes back as the walk's result.
        return position.visited == 5 ? 9 : 0;
    });
    EXPECT_EQ(shape, "a2B1c2D0e2F1");
    EXPECT_EQ(stoppedWith, 9);

    // "D" is the root and has two children, so another node must take its place. The pointer to
    // "e", the next in order, must survive that, which it would not if items were copied between
    // nodes.
    EXPECT_EQ(avlTree_delete(tree, "d")->name, "D");
    EXPECT_EQ(avlTree_find(tree, "E"), successor);
}

}  // namespace
}  // namespace qrx::test
