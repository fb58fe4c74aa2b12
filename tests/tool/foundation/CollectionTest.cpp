/*
 * Exercises an ordered container whose items are reached by a position counted from 1 or by an
 * optional text key that ignores case. A test builds its own collection, changes it through the
 * Add, AddBefore, AddAfter and Remove calls, and then reads it back by position, by key and by
 * iteration. Refused changes come back as CollectionError values and failed lookups as null
 * pointers, so lookups are asserted before their result is dereferenced in several places. The
 * later tests cover number-like keys, stable item addresses, and the state left by a copy, a move
 * or a clear.
 */
#include "Collection.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Flattens the collection through its const iteration, so one comparison checks both the order and
// the number of items.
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
    // The unkeyed item still takes a position, which is why the item under key3 is expected at 3
    // and not at 2.
    EXPECT_EQ(c.Add(20), CollectionError::None); // unkeyed
    EXPECT_EQ(c.Add(30, "key3"), CollectionError::None);
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(*c.Item(1), 10);
    EXPECT_EQ(*c.Item(2), 20);
    EXPECT_EQ(*c.Item(3), 30);
    // 0 and 4 are the nearest positions outside the valid range 1 to 3; both give a null pointer.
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
    // The refused add must leave the first item in place, so the count below stays 1.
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
    // Neither refused insert may leave an item behind.
    EXPECT_EQ(c.Count(), 1);
}

TEST(Collection, InsertsBeforeAndAfterByKeyAndIndex)
{
    Collection<int> c;
    c.Add(1, "key1");
    c.Add(3, "key3");
    EXPECT_EQ(c.AddAfter(2, "key2", "key1"), CollectionError::None); // zone insertion "after key N-1"
    EXPECT_EQ(c.AddBefore(0, "key0", 1), CollectionError::None); // "before first" for zone 0
    // Position 4 is the last item at this point (0, 1, 2, 3), so inserting after it appends.
    EXPECT_EQ(c.AddAfter(4, "key4", 4), CollectionError::None);
    EXPECT_EQ(items(c), (std::vector<int> { 0, 1, 2, 3, 4 }));
    // key3 was added second; the two inserts in front of it moved it to position 4, and the key
    // lookup must follow.
    EXPECT_EQ(c.IndexOf("KEY3"), 4);
    EXPECT_EQ(c.KeyAt(2), QStringLiteral("key1"));
}

TEST(Collection, RemoveFreesTheKeyAndKeepsTheOthersValid)
{
    Collection<std::shared_ptr<int>> c;
    for (int i = 1; i <= 5; ++i)
        c.Add(std::make_shared<int>(i), NumberKey(i));
    EXPECT_EQ(c.Remove("key2"), CollectionError::None);
    // Without key2 the items are 1, 3, 4, 5; taking position 1 away leaves 3, 4, 5. The key lookup
    // of 5 below must survive both shifts.
    EXPECT_EQ(c.Remove(1), CollectionError::None);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(**c.Item("key5"), 5);
    EXPECT_EQ(**c.Item(1), 3);
    // The removed key is free again, also in another case, and the new item goes to the end, at
    // position 4.
    EXPECT_EQ(c.Add(std::make_shared<int>(22), "KEY2"), CollectionError::None);
    EXPECT_EQ(**c.Item(4), 22);
}

TEST(Collection, CopiesAreIndependent)
{
    Collection<int> a;
    a.Add(1, "key1");
    Collection<int> b = a;
    // Neither the added item nor the overwritten value of b may show in a.
    b.Add(2, "key2");
    *b.Item("key1") = 9;
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(*a.Item("key1"), 1);
    EXPECT_EQ(*b.Item("key1"), 9);
}

// Number keys are held as numbers and every other key as text: each key still finds only its own
// item, collides only with keys equal to it without regard to case, and reads back as it was added.
TEST(Collection, NumberAndTextKeysKeepTheirIdentityAndSpelling)
{
    struct Case {
        const char* added;
        const char* alsoFinds; // another spelling of the same key
        const char* other; // a key that must not find it
    };
    const Case cases[] = {
        { "key12", "KEY12", "key012" },
        { "Key-7", "key-7", "key7" },
        { "key0", "KEY0", "key-0" },
        { "key012", "KEY012", "key12" },
        { "key2147483647", "KEY2147483647", "key-2147483647" },
        { "key2147483648", "KEY2147483648", "key-2147483648" }, // past 32 bits: a text key
        { "key99999999999", "Key99999999999", "key9999999999" },
        { "key", "KEY", "key0" },
        { "key+5", "KEY+5", "key5" },
        { "abc", "ABC", "key" },
        { "\u212Aey5", "key5", "key05" }, // the Kelvin sign folds to k
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        // One row holds a character outside Latin-1, so this column is decoded as UTF-8; the other
        // two columns are plain ASCII.
        const QString added = QString::fromUtf8(c.added);
        Collection<int> col;
        // An unrelated item at position 1 makes the expected position 2, so a lookup that just
        // answers the first item fails.
        col.Add(1, QStringLiteral("first"));
        ASSERT_EQ(col.Add(2, added), CollectionError::None);
        EXPECT_EQ(col.Add(3, QString::fromLatin1(c.alsoFinds)), CollectionError::DuplicateKey);
        ASSERT_NE(col.Item(QString::fromLatin1(c.alsoFinds)), nullptr);
        EXPECT_EQ(*col.Item(QString::fromLatin1(c.alsoFinds)), 2);
        // For example, key012 must not find key12: the digits give the same number, but the
        // spelling makes it another key.
        EXPECT_EQ(col.Item(QString::fromLatin1(c.other)), nullptr);
        EXPECT_EQ(col.KeyAt(2), added);
        EXPECT_EQ(col.IndexOf(QString::fromLatin1(c.alsoFinds)), 2);
        const Collection<int> copy = col;
        EXPECT_EQ(copy.KeyAt(2), added);
        EXPECT_EQ(col.Remove(QString::fromLatin1(c.alsoFinds)), CollectionError::None);
        EXPECT_FALSE(col.Contains(added));
        // After the removal the key is added in its other spelling, and KeyAt must give that one
        // back, not the earlier one.
        EXPECT_EQ(col.Add(4, QString::fromLatin1(c.alsoFinds)), CollectionError::None);
        EXPECT_EQ(col.KeyAt(2), QString::fromLatin1(c.alsoFinds));
    }
}

TEST(Collection, NumberKeysOfEveryRecordSizeFindTheirItems)
{
    Collection<int> c;
    for (int i = -3; i <= 300; ++i)
        ASSERT_EQ(c.Add(i, NumberKey(i)), CollectionError::None);
    for (int i = -3; i <= 300; ++i) {
        ASSERT_NE(c.Item(NumberKey(i)), nullptr) << i;
        EXPECT_EQ(*c.Item(NumberKey(i)), i);
        // Numbers start at -3, so number i stands at position i + 4: -3 at 1, 0 at 4 and 300 at
        // 304.
        EXPECT_EQ(c.KeyAt(i + 4), NumberKey(i));
    }
    EXPECT_EQ(c.Item(QStringLiteral("key301")), nullptr);
}

// An item stays where it is while others come and go (the key index and callers' pointers rely on
// it), a removed item is released at once, and a moved collection keeps its items in place.
TEST(Collection, ItemsKeepTheirPlaceThroughAddsRemovesAndMoves)
{
    Collection<std::shared_ptr<int>> c;
    // Far fewer than the 300 items that follow, so the collection has to grow past what was
    // reserved.
    c.Reserve(3);
    // Addresses of the stored pointers themselves, not of the ints; places[i - 1] belongs to
    // number i.
    std::vector<std::shared_ptr<int>*> places;
    for (int i = 1; i <= 300; ++i) {
        ASSERT_EQ(c.AddNumbered(std::make_shared<int>(i), i), CollectionError::None);
        places.push_back(c.Item(i));
    }
    // A weak pointer does not keep the int alive, so it expires as soon as the collection lets go
    // of its copy.
    const std::weak_ptr<int> removed = *c.Item(NumberKey(7));
    ASSERT_EQ(c.Remove(NumberKey(7)), CollectionError::None);
    EXPECT_TRUE(removed.expired());
    for (int i = 301; i <= 340; ++i)
        ASSERT_EQ(c.AddBefore(std::make_shared<int>(i), NumberKey(i), 1), CollectionError::None);
    // 300 items less the removed one plus 40 inserted make the 339 expected below. The last insert
    // before position 1 was 340, so it stands first.
    Collection<std::shared_ptr<int>> moved = std::move(c);
    for (int i = 1; i <= 300; ++i) {
        if (i == 7)
            continue;
        ASSERT_EQ(moved.Item(NumberKey(i)), places[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_EQ(**moved.Item(NumberKey(i)), i);
    }
    EXPECT_EQ(moved.Count(), 339);
    EXPECT_EQ(**moved.Item(1), 340);
    EXPECT_EQ(moved.Item(NumberKey(7)), nullptr);
    EXPECT_EQ(c.Count(), 0); // NOLINT(bugprone-use-after-move): a moved-from collection is empty
    EXPECT_EQ(c.Add(std::make_shared<int>(1), NumberKey(1)), CollectionError::None);
    // Clearing must also free the keys; otherwise adding number 5 again would be refused as a
    // duplicate.
    moved.Clear();
    EXPECT_EQ(moved.Count(), 0);
    EXPECT_EQ(moved.Add(std::make_shared<int>(5), NumberKey(5)), CollectionError::None);
    EXPECT_EQ(**moved.Item(NumberKey(5)), 5);
}

} // namespace
