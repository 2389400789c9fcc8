#pragma once
// ContentSpriteIndex: the catalogue's sprites, each name once in the order first read (a later
// entry of a name it holds is not added), found by name. Made for catalogues of hundreds of
// thousands of sprites: the sprites sit in one vector and the index is an open-addressing table
// of 8-byte slots (a hash tag and a position), so adding or finding a name reads a short run of
// slots and compares names only where the tags agree, where a node-based map follows a pointer
// to a separate allocation for every entry it passes.
// Thread safety: one writer while the catalogue loads; read from any thread afterwards.

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/content/content_sprite.h"

class ContentSpriteIndex {
public:
    /// Makes room for count sprites.
    void Reserve(std::size_t count);
    /// Adds the sprite unless a sprite of its name is there; whether it was added.
    bool Add(const ContentSprite& sprite);
    /// The sprite of that name, or null.
    const ContentSprite* Find(std::string_view name) const;
    /// Every sprite, in the order first read.
    const std::vector<ContentSprite>& All() const { return m_sprites; }
    /// How many sprites there are.
    std::size_t size() const { return m_sprites.size(); }

private:
    struct Slot {
        std::uint32_t tag = 0;       // low bits of the name's hash
        std::uint32_t position = 0;  // index into m_sprites + 1; 0: empty
    };

    static std::uint32_t TagOf(std::string_view name);
    // The slot holding name, or the empty slot where it would go.
    std::size_t SlotFor(std::string_view name, std::uint32_t tag) const;
    void Rehash(std::size_t slotCount);

    std::vector<ContentSprite> m_sprites;
    std::vector<Slot> m_slots;  // a power of two long, at most half full
};
