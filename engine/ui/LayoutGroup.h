// Lays out the children of a UI element in one centred row, left to right in sibling order,
// each at its own width plus `spacing`. Used where code adds children at run time (a bird's
// hint dots) and the element, not the code, decides where they go.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
public:
    float spacing = 0;  // element units between neighbours

    template <class F>
    void Fields(F& f) {
        f("spacing", spacing);
    }

    // Places the active children now.
    void Arrange();

protected:
    void OnEnable() override { Arrange(); }
    // Children come and go rarely; the row is redone only when their number changes.
    void LateUpdate() override;

private:
    int _arranged = -1;  // children placed by the last Arrange
};

}  // namespace engine
