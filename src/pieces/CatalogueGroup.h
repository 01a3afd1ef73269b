#pragma once
// CatalogueGroup<kind>: a piece shape made from its row of the shape catalogue.
// Its creation lays the row's cells out in their first layout with the row's
// box, flags, skill and kind; everything else is common to all pieces.

#include "base/Ref.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/ShapeCatalogue.h"

template <BLOCK_GROUP_TYPE Kind>
class CatalogueGroup : public BaseBlockGroup {
    static_assert(Kind >= 0 && Kind < kBlockGroupKindCount);

public:
    // A new piece in its first layout, uncoloured; autoreleased, or nullptr.
    static CatalogueGroup* create() { return eng::createAutoreleased(new CatalogueGroup()); }
    bool init() override { return initWithShape(ShapeCatalogue::find(Kind)); }
    ~CatalogueGroup() override = default;

    // A fresh piece of this shape (with its own blinking, if it blinks) given this
    // piece's state, turned layout included; nullptr if it cannot be made.
    BaseBlockGroup* copySelf() override {
        CatalogueGroup* copy = create();
        if (copy) setBlockPropertyBySelf(copy);
        return copy;
    }

protected:
    CatalogueGroup() = default;
};
