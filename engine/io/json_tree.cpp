/*
 * Turns a JSON text into a flat tree and answers lookups on it. Parse runs nlohmann's event parser
 * once, and the builder appends a node per value in document order, so what a container holds
 * directly follows it. A node's end index is what lets the iterator step from one sibling to the
 * next and tells Children where to stop. For {"a":[1,2],"b":3} the nodes are the object 0, the
 * array 1, its elements 2 and 3, and the 3 at index 4; the array ends at 4 and the object at 5.
 */
#include "engine/io/json_tree.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Engine {

// Appends the values nlohmann's parser reports to a tree, in document order. An open array or
// object learns where it ends when it closes; the stack of open ones is the only other state.
class JsonTreeBuilder {
public:
    using Kind = JsonTree::Kind;
    using Node = JsonTree::Node;

    explicit JsonTreeBuilder(JsonTree& tree) : m_tree(tree) {}

    bool null() {
        Add(Kind::Null);
        return true;
    }
    bool boolean(bool value) {
        Add(Kind::Boolean).boolean = value;
        return true;
    }
    bool number_integer(std::int64_t value) {
        Add(Kind::Integer).signedInteger = value;
        return true;
    }
    bool number_unsigned(std::uint64_t value) {
        Add(Kind::Unsigned).unsignedInteger = value;
        return true;
    }
    bool number_float(double value, const std::string& /*text*/) {
        Add(Kind::Float).floating = value;
        return true;
    }
    bool string(std::string& value) {
        // The reference Add returns stays good across Store, which grows m_strings and leaves
        // m_nodes alone.
        Add(Kind::String).string = Store(value);
        return true;
    }
    bool binary(nlohmann::json::binary_t& /*value*/) { return false; }  // JSON text has none
    bool key(std::string& name) {
        // A new name gets the current size of m_keys as its number, which is the index it is then
        // pushed to. A known name keeps its number, and m_keys and m_keyCounts must grow together
        // for that number to fit both.
        const auto [it, added] =
            m_tree.m_keyIds.try_emplace(name, static_cast<std::uint32_t>(m_tree.m_keys.size()));
        if (added) {
            m_tree.m_keys.push_back(name);
            m_tree.m_keyCounts.push_back(0);
        }
        m_key = it->second;
        // Repeats inside one object count too, so {"a":1,"a":2} gives 2 for "a".
        ++m_tree.m_keyCounts[m_key];
        return true;
    }
    bool start_object(std::size_t /*size*/) { return Open(Kind::Object); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*size*/) { return Open(Kind::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::json::exception& /*error*/) {
        // Returning false makes sax_parse fail, and Parse then drops the partly built tree.
        return false;
    }

private:
    // A key comes just before the value it names; array elements and the root have none.
    Node& Add(Kind kind) {
        Node& node = m_tree.m_nodes.emplace_back();
        node.kind = kind;
        // The size after the append is the node's own index plus one, which is final for a scalar
        // and provisional for a container until Close.
        node.end = static_cast<std::uint32_t>(m_tree.m_nodes.size());
        node.key = m_key;
        // Cleared at once, so that the elements of an array named by this key do not inherit it.
        m_key = JsonTree::kNoKey;
        return node;
    }

    bool Open(Kind kind) {
        // The size before Add is the index the container is about to get. Indices are kept rather
        // than pointers because m_nodes may move as it grows.
        m_open.push_back(static_cast<std::uint32_t>(m_tree.m_nodes.size()));
        Add(kind);
        return true;
    }

    bool Close() {
        // By now everything inside the container has been appended, so the size is the index just
        // past its last descendant.
        m_tree.m_nodes[m_open.back()].end = static_cast<std::uint32_t>(m_tree.m_nodes.size());
        m_open.pop_back();
        return true;
    }

    JsonTree::Span Store(const std::string& text) {
        const JsonTree::Span span{static_cast<std::uint32_t>(m_tree.m_strings.size()),
                                  static_cast<std::uint32_t>(text.size())};
        m_tree.m_strings += text;
        return span;
    }

    JsonTree& m_tree;
    std::vector<std::uint32_t> m_open;
    std::uint32_t m_key = JsonTree::kNoKey;
};

std::optional<JsonTree> JsonTree::Parse(std::string_view text) {
    // Offsets and indices are 32-bit: every value and string takes at least a byte of text.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // The reserves are estimates, not limits: 1200 bytes of text reserve 101 nodes and 600 bytes
    // of strings, and the buffers still grow past that when needed.
    JsonTree tree;
    // About one value per dozen bytes in typical data assets: most texts need no growing.
    tree.m_nodes.reserve(text.size() / 12 + 1);
    tree.m_strings.reserve(text.size() / 2);
    JsonTreeBuilder builder(tree);
    // Text left over after the first value is an error as well, since sax_parse is strict by
    // default.
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return tree;
}

std::size_t JsonTree::KeyCount(std::string_view key) const {
    const auto id = m_keyIds.find(key);
    return id == m_keyIds.end() ? 0 : m_keyCounts[id->second];
}

JsonTree::Value JsonTree::Children::Iterator::operator*() const {
    return {m_tree, m_index};
}

JsonTree::Children::Iterator& JsonTree::Children::Iterator::operator++() {
    // Jumping to end skips all that a nested container holds, so the walk stays on one level.
    m_index = m_tree->m_nodes[m_index].end;
    return *this;
}

std::size_t JsonTree::Children::Count() const {
    std::size_t count = 0;
    for (auto it = begin(); it != end(); ++it) ++count;
    return count;
}

JsonTree::Kind JsonTree::Value::kind() const {
    return m_tree->m_nodes[m_index].kind;
}

std::string_view JsonTree::Value::String() const {
    const Node& node = m_tree->m_nodes[m_index];
    return node.kind == Kind::String ? m_tree->Text(node.string) : std::string_view();
}

bool JsonTree::Value::Boolean() const {
    const Node& node = m_tree->m_nodes[m_index];
    // The kind is tested first because boolean shares its storage with the other payloads.
    return node.kind == Kind::Boolean && node.boolean;
}

std::string_view JsonTree::Value::Key() const {
    const std::uint32_t key = m_tree->m_nodes[m_index].key;
    return key == kNoKey ? std::string_view() : std::string_view(m_tree->m_keys[key]);
}

std::optional<JsonTree::Value> JsonTree::Value::Find(std::string_view key) const {
    if (!IsObject()) return std::nullopt;
    const auto id = m_tree->m_keyIds.find(key);
    // A name that occurs nowhere in the text is answered here without walking the object.
    if (id == m_tree->m_keyIds.end()) return std::nullopt;
    std::optional<Value> found;
    for (Value member : Children()) {
        // The loop runs on after a match so that the last duplicate wins. Nested objects are
        // stepped over, so their members of the same name do not match.
        if (m_tree->m_nodes[member.m_index].key == id->second) found = member;
    }
    return found;
}

JsonTree::Children JsonTree::Value::Children() const {
    const Node& node = m_tree->m_nodes[m_index];
    if (node.kind != Kind::Array && node.kind != Kind::Object) return {};
    // An empty container has end equal to m_index + 1, which makes begin equal end.
    return {m_tree, m_index + 1, node.end};
}

// Reads the payload without a check; Integer() switches on the kind before calling this or
// UnsignedValue.
std::int64_t JsonTree::Value::SignedValue() const {
    return m_tree->m_nodes[m_index].signedInteger;
}

std::uint64_t JsonTree::Value::UnsignedValue() const {
    return m_tree->m_nodes[m_index].unsignedInteger;
}

// Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
double JsonTree::Value::FloatValue() const {
    const Node& node = m_tree->m_nodes[m_index];
    switch (node.kind) {
        case Kind::Integer:
            return static_cast<double>(node.signedInteger);
        case Kind::Unsigned:
            return static_cast<double>(node.unsignedInteger);
        case Kind::Float:
            return node.floating;
        default:
            return 0;
    }
}

}  // namespace Engine
