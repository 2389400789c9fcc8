#pragma once
// ItemSt and DataSpecialLevel: declared records that the game does not read.
// Thread safety: plain data, main thread.

#include <vector>

/// An empty record.
struct DataSpecialLevel {};

class ItemSt {
public:
    std::vector<DataSpecialLevel> DataSpecials;
};
