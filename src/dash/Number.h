#pragma once
// A number drawn with sprite digits, one entity per place (ones first). Every place shows a
// digit, so leading zeros are drawn and larger values show only their lower places.
#include <string>
#include <vector>

#include "platform/data/ComponentMacro.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx::dash {

class Number : public Component {
    QMX_COMPONENT(Number)
    std::vector<Ref<Entity>> digits;
    std::vector<std::string> sprites = std::vector<std::string>(10);  // digit 0..9
    std::vector<Ref<SpriteRenderer>> digitSprites;                    // built at start
    int val = -1;

    int Value() const { return val; }
    void SetValue(int value);
    // The digit shown at a place (0 = ones), as drawn.
    static int DigitAt(int value, int place);

    static void DeclareSettings(Settings<Number>& s);

protected:
    void Start() override;

private:
    void Draw();
};

}  // namespace qmx::dash
