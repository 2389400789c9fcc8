#pragma once
// JsonTree: a parsed JSON text held read-only in flat buffers: its values in document order, its
// strings in one text, and each distinct member name once, by number. Made for readers of large
// data assets that look their fields up one by one: parsing allocates a few growing buffers
// however long the text is, where a document of one node per value allocates several times per
// value, and finding a member compares numbers within the object instead of reading names all
// over the text. A member named twice in one object reads as its last occurrence, as in
// nlohmann's documents; numbers come out through the checked conversions of checked_number.h.
//
//     const auto tree = JsonTree::Parse(text);          // nullopt: not one JSON value
//     const auto width = tree->Root().Find("width");   // nullopt: absent, or root no object
//     int w = width ? width->Integer<int>().value.value_or(0) : 0;
//     for (JsonTree::Value piece : tree->Root().Find("children")->Children()) ...
//
// Thread safety: immutable once parsed; read one from any thread. A Value points into its tree
// and is valid while the tree lives and is not moved.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/string_map.h"
#include "engine/io/checked_number.h"

namespace Engine {

class JsonTree {
public:
    /// What a value is; integers are kept as nlohmann reads them (no sign: Unsigned).
    enum class Kind : std::uint8_t {
        Null,
        Boolean,
        Integer,
        Unsigned,
        Float,
        String,
        Array,
        Object
    };

    class Value;

    /// The values inside an array, or the member values of an object, in document order.
    class Children {
    public:
        class Iterator {
        public:
            Value operator*() const;
            Iterator& operator++();
            bool operator==(const Iterator& other) const { return m_index == other.m_index; }

        private:
            friend class Children;
            Iterator(const JsonTree* tree, std::uint32_t index) : m_tree(tree), m_index(index) {}
            const JsonTree* m_tree = nullptr;
            std::uint32_t m_index = 0;
        };

        /// No values.
        Children() = default;
        Iterator begin() const { return {m_tree, m_first}; }
        Iterator end() const { return {m_tree, m_end}; }
        /// How many values there are (counted by stepping over each).
        std::size_t Count() const;

    private:
        friend class Value;
        Children(const JsonTree* tree, std::uint32_t first, std::uint32_t end)
            : m_tree(tree), m_first(first), m_end(end) {}
        const JsonTree* m_tree = nullptr;
        std::uint32_t m_first = 0;
        std::uint32_t m_end = 0;
    };

    /// One value of a tree.
    class Value {
    public:
        /// What the value is.
        Kind kind() const;
        bool IsObject() const { return kind() == Kind::Object; }
        bool IsArray() const { return kind() == Kind::Array; }
        bool IsString() const { return kind() == Kind::String; }
        bool IsBoolean() const { return kind() == Kind::Boolean; }
        /// An integer (signed or unsigned), as nlohmann's is_number_integer.
        bool IsInteger() const { return kind() == Kind::Integer || kind() == Kind::Unsigned; }
        bool IsNumber() const { return IsInteger() || kind() == Kind::Float; }

        /// The text of a string; empty for any other value.
        std::string_view String() const;
        /// The flag of a boolean; false for any other value.
        bool Boolean() const;
        /// The member name of a value inside an object; empty for any other value.
        std::string_view Key() const;
        /// The last member named key of an object; nullopt when there is none or this is no
        /// object.
        std::optional<Value> Find(std::string_view key) const;
        /// What an array or object holds; nothing for any other value.
        JsonTree::Children Children() const;

        /// The number as an integer of type T (a whole float such as 3.0 counts).
        template <std::integral T>
        CheckedNumber<T> Integer() const {
            switch (kind()) {
                case Kind::Unsigned:
                    return CheckedInteger<T>(UnsignedValue());
                case Kind::Integer:
                    return CheckedInteger<T>(SignedValue());
                case Kind::Float:
                    return CheckedInteger<T>(FloatValue());
                default:
                    return CheckedNumber<T>::Fault(NumberFault::NotANumber);
            }
        }
        /// The number as a float or double (integers count).
        template <std::floating_point T>
        CheckedNumber<T> Float() const {
            if (!IsNumber()) return CheckedNumber<T>::Fault(NumberFault::NotANumber);
            return CheckedFloat<T>(FloatValue());
        }

    private:
        friend class JsonTree;
        Value(const JsonTree* tree, std::uint32_t index) : m_tree(tree), m_index(index) {}
        std::int64_t SignedValue() const;
        std::uint64_t UnsignedValue() const;
        double FloatValue() const;  // any number, converted
        const JsonTree* m_tree;
        std::uint32_t m_index;
    };

    /// The tree of a text holding one JSON value (nlohmann's grammar: strict, no comments), or
    /// nullopt when it holds anything else or is 4 GiB or longer.
    static std::optional<JsonTree> Parse(std::string_view text);

    /// The value the text holds.
    Value Root() const { return {this, 0}; }
    /// How many members of that name the text holds, in all its objects together (to size what
    /// a reader fills from them).
    std::size_t KeyCount(std::string_view key) const;

private:
    friend class JsonTreeBuilder;

    static constexpr std::uint32_t kNoKey = UINT32_MAX;

    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Node {
        std::uint32_t end = 0;       // index just past this value and all it holds
        std::uint32_t key = kNoKey;  // member name (index into m_keys), for a value in an object
        Kind kind = Kind::Null;
        union {
            std::uint64_t unsignedInteger = 0;
            bool boolean;
            std::int64_t signedInteger;
            double floating;
            Span string;
        };
    };

    std::string_view Text(Span span) const { return {m_strings.data() + span.offset, span.length}; }

    std::vector<Node> m_nodes;
    std::string m_strings;                 // string values, back to back
    std::vector<std::string> m_keys;       // each member name once
    std::vector<std::size_t> m_keyCounts;  // by key: how many members have it
    StringMap<std::uint32_t> m_keyIds;     // member name -> index into m_keys
};

}  // namespace Engine
