#include "Collection.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

std::vector<int> items(const Collection<int>& c)
{
    std::vector<int> out;
    for (int v : c)
        out.push_back(v);
    return out;
}

TEST(Collection, KeepsInsertionOrderAndIsOneBased)
{
    Collection<int> c;
    EXPECT_EQ(c.Add(10, "key1"), CollectionError::None);
    EXPECT_EQ(c.Add(20), CollectionError::None); // unkeyed
    EXPECT_EQ(c.Add(30, "key3"), CollectionError::None);
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(*c.Item(1), 10);
    EXPECT_EQ(*c.Item(2), 20);
    EXPECT_EQ(*c.Item(3), 30);
    EXPECT_EQ(c.Item(0), nullptr);
    EXPECT_EQ(c.Item(4), nullptr);
    EXPECT_EQ(items(c), (std::vector<int> { 10, 20, 30 }));
}

TEST(Collection, KeysCompareWithoutCase)
{
    Collection<int> c;
    c.Add(1, "Key7");
    ASSERT_NE(c.Item("KEY7"), nullptr);
    EXPECT_EQ(*c.Item("key7"), 1);
    EXPECT_TRUE(c.Contains("kEy7"));
    EXPECT_EQ(c.Add(2, "KEY7"), CollectionError::DuplicateKey);
    EXPECT_EQ(c.Count(), 1);
}

TEST(Collection, MissingKeysAndBadIndexesAreErrors)
{
    Collection<int> c;
    c.Add(1, "key1");
    EXPECT_EQ(c.Item("key2"), nullptr);
    EXPECT_EQ(c.Remove("key2"), CollectionError::KeyNotFound);
    EXPECT_EQ(c.Remove(2), CollectionError::IndexOutOfRange);
    EXPECT_EQ(c.AddBefore(5, "", 0), CollectionError::IndexOutOfRange);
    EXPECT_EQ(c.AddAfter(5, "", "nokey"), CollectionError::KeyNotFound);
    EXPECT_EQ(c.Count(), 1);
}

TEST(Collection, InsertsBeforeAndAfterByKeyAndIndex)
{
    Collection<int> c;
    c.Add(1, "key1");
    c.Add(3, "key3");
    EXPECT_EQ(c.AddAfter(2, "key2", "key1"), CollectionError::None); // zone insertion "after key N-1"
    EXPECT_EQ(c.AddBefore(0, "key0", 1), CollectionError::None); // "before first" for zone 0
    EXPECT_EQ(c.AddAfter(4, "key4", 4), CollectionError::None);
    EXPECT_EQ(items(c), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(c.IndexOf("KEY3"), 4);
    EXPECT_EQ(c.KeyAt(2), QStringLiteral("key1"));
}

TEST(Collection, RemoveFreesTheKeyAndKeepsTheOthersValid)
{
    Collection<std::shared_ptr<int>> c;
    for (int i = 1; i <= 5; ++i)
        c.Add(std::make_shared<int>(i), NumberKey(i));
    EXPECT_EQ(c.Remove("key2"), CollectionError::None);
    EXPECT_EQ(c.Remove(1), CollectionError::None);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(**c.Item("key5"), 5);
    EXPECT_EQ(**c.Item(1), 3);
    EXPECT_EQ(c.Add(std::make_shared<int>(22), "KEY2"), CollectionError::None);
    EXPECT_EQ(**c.Item(4), 22);
}

TEST(Collection, CopiesAreIndependent)
{
    Collection<int> a;
    a.Add(1, "key1");
    Collection<int> b = a;
    b.Add(2, "key2");
    *b.Item("key1") = 9;
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(*a.Item("key1"), 1);
    EXPECT_EQ(*b.Item("key1"), 9);
}

} // namespace
