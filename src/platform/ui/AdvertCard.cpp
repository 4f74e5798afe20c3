/*
 * Builds the advert's whole screen in code and then plays it from a single number, the seconds
 * since it opened. Open creates the canvas, the card, its little scene and both buttons, and keeps
 * references only to the parts that change later. Each Update measures the elapsed time again and
 * Animate sets the buttons, the countdown and the scene from it, so no step depends on the frame
 * before. A click on either button goes through Answer, which takes the screen down and hands the
 * result to the caller's callback.
 */
#include "platform/ui/AdvertCard.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qmx {

QMX_REGISTER_COMPONENT(AdvertCard)

namespace {

constexpr float k_Pi = 3.14159265f;
// Sizes are in canvas units, so the card's 580 fits within the 720 units of the reference height
// set in Open.
constexpr float k_CardWidth = 440.0f, k_CardHeight = 580.0f;
constexpr float k_WindowWidth = 380.0f, k_WindowHeight = 210.0f;
constexpr float k_CactusPeriod = 1.8f;  // seconds for a cactus to cross the window

// Unpacks 0xRRGGBBAA into channels from 0 to 1. The backdrop's 0x0b1a2af2 has alpha 0xf2, 242 /
// 255 or about 0.95, so a trace of the game still shows through.
glm::vec4 Hex(uint32_t rgba) {
    return {((rgba >> 24) & 0xff) / 255.0f, ((rgba >> 16) & 0xff) / 255.0f,
            ((rgba >> 8) & 0xff) / 255.0f, (rgba & 0xff) / 255.0f};
}

// Canvas units, y down: `anchor` is both anchors, `pivot` the element's own point.
RectTransform* Place(Entity* e, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size, glm::vec2 pos) {
    auto* r = e->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->anchoredPosition = pos;
    return r;
}

Entity* Child(Engine& engine, Entity* parent, const char* name) {
    return engine.CreateEntity(name, parent);
}

UIImage* Fill(Entity* e, glm::vec4 color, float radius = 0.0f, const char* sprite = "") {
    auto* image = e->AddComponent<UIImage>();
    image->color = color;
    image->cornerRadius = radius;
    image->sprite = sprite;
    return image;
}

Text* Label(Entity* e, const std::string& value, float size, glm::vec4 color,
            const char* font = "bold") {
    auto* t = e->AddComponent<Text>();
    t->text = value;
    t->fontSize = size;
    t->color = color;
    t->font = font;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

// Skip and Close both land on this same spot, 34 units above the card's bottom edge, so at most
// one of them may be active at a time; Animate sees to that. The name doubles as the caption the
// player reads.
Entity* MakeButton(Engine& engine, Entity* card, const char* name, glm::vec4 color,
                   glm::vec4 shadow, std::function<void()> onClick) {
    Entity* e = Child(engine, card, name);
    Place(e, {0.5f, 1.0f}, {0.5f, 1.0f}, {300.0f, 72.0f}, {0.0f, -34.0f});
    UIImage* image = Fill(e, color, 24.0f);
    image->shadowColor = shadow;
    image->shadowOffset = {0.0f, 7.0f};
    Label(e, name, 36.0f, glm::vec4(1.0f));
    e->AddComponent<Button>()->AddListener(std::move(onClick));
    return e;
}

}  // namespace

// The returned pointer is good only until the advert is answered, because Answer destroys the
// entity that carries the component.
AdvertCard* AdvertCard::Open(Engine& engine, std::function<void(ShowResult)> done) {
    Entity* root = engine.CreateEntity("Advert");
    engine.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.7f;
    canvas->sortOrder = 1000;  // over every screen of the game
    AdvertCard* self = root->AddComponent<AdvertCard>();
    self->m_Done = std::move(done);
    // Kept as a double and subtracted before narrowing to float, so the elapsed time stays
    // fine-grained however long the application has been running.
    self->m_Started = Time::RealtimeSinceStartup();

    // The backdrop takes every touch: nothing under the advert can be pressed.
    Entity* backdrop = Child(engine, root, "Backdrop");
    backdrop->AddComponent<RectTransform>()->Stretch();
    Fill(backdrop, Hex(0x0b1a2af2));

    Entity* card = Child(engine, root, "Card");
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {k_CardWidth, k_CardHeight}, {0.0f, 0.0f});
    UIImage* cardImage = Fill(card, Hex(0xfff8ecff), 32.0f);
    cardImage->shadowColor = Hex(0x00000066);
    cardImage->shadowOffset = {0.0f, 10.0f};

    Entity* tag = Child(engine, card, "Tag");
    Place(tag, {0.0f, 0.0f}, {0.0f, 0.0f}, {120.0f, 34.0f}, {20.0f, 16.0f});
    Fill(tag, Hex(0x2f485822), 12.0f);
    Label(tag, "Advert", 20.0f, Hex(0x2f4858ff), "regular");

    Entity* title = Child(engine, card, "Title");
    Place(title, {0.5f, 0.0f}, {0.5f, 0.0f}, {k_CardWidth - 40.0f, 56.0f}, {0.0f, 56.0f});
    Label(title, "Jump & Duck", 44.0f, Hex(0x2f4858ff));

    // The little scene: sky, sun, ground, a dinosaur that hops every cactus.
    Entity* window = Child(engine, card, "Window");
    Place(window, {0.5f, 0.0f}, {0.5f, 0.0f}, {k_WindowWidth, k_WindowHeight}, {0.0f, 126.0f});
    UIImage* sky = Fill(window, Hex(0x9fd3ffff), 18.0f);
    sky->gradient = true;
    sky->gradientColor = Hex(0xfff1d6ff);
    // Hides the cactus while it waits beyond the right edge and after it has left on the other
    // side.
    window->AddComponent<RectMask>();
    Entity* sun = Child(engine, window, "Sun");
    Place(sun, {1.0f, 0.0f}, {1.0f, 0.0f}, {46.0f, 46.0f}, {-26.0f, 22.0f});
    Fill(sun, Hex(0xffd43bff), 0.0f, "shape:disc");
    Entity* ground = Child(engine, window, "Ground");
    Place(ground, {0.5f, 1.0f}, {0.5f, 1.0f}, {k_WindowWidth, 26.0f}, {0.0f, 0.0f});
    Fill(ground, Hex(0xd9a75aff));
    Entity* cactus = Child(engine, window, "Cactus");
    // Anchor and pivot are both the bottom left corner, so x is the cactus's left edge measured
    // from the window's. At -22 its foot sinks 4 units into the 26-unit ground strip.
    self->m_Cactus =
        Place(cactus, {0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, 58.0f}, {k_WindowWidth, -22.0f});
    Fill(cactus, Hex(0x43b047ff), 0.0f, "shape:cactus");
    Entity* dino = Child(engine, window, "Dino");
    self->m_Dino = Place(dino, {0.0f, 1.0f}, {0.0f, 1.0f}, {72.0f, 72.0f}, {54.0f, -22.0f});
    Fill(dino, Hex(0x2f4858ff), 0.0f, "shape:dino")->preserveAspect = true;

    Entity* line = Child(engine, card, "Tagline");
    Place(line, {0.5f, 0.0f}, {0.5f, 0.0f}, {k_CardWidth - 40.0f, 72.0f}, {0.0f, 346.0f});
    Text* lineText = Label(line, "Jump, duck, outrun the night.\nPlay it from the main menu!",
                           26.0f, Hex(0x2f4858ff), "regular");
    lineText->lineSpacing = 1.1f;

    Entity* countdown = Child(engine, card, "Countdown");
    Place(countdown, {0.5f, 1.0f}, {0.5f, 1.0f}, {k_CardWidth - 40.0f, 40.0f}, {0.0f, -118.0f});
    self->m_Countdown = Label(countdown, "", 26.0f, Hex(0xf08a24ff));

    // The listeners hold a Ref instead of a bare pointer, so a click that arrives after the card
    // is gone finds null and does nothing.
    Ref<AdvertCard> ref(self);
    auto answer = [ref](ShowResult r) {
        if (AdvertCard* c = ref.Get()) c->Answer(r);
    };
    self->m_Skip = MakeButton(engine, card, "Skip", Hex(0x6b7f8eff), Hex(0x33404aff),
                              [answer] { answer(ShowResult::Skipped); });
    self->m_Close = MakeButton(engine, card, "Close", Hex(0x43b047ff), Hex(0x1e5a22ff),
                               [answer] { answer(ShowResult::Finished); });
    self->m_Skip->SetActive(false);
    self->m_Close->SetActive(false);
    // Run once at zero elapsed time so the countdown already reads "Reward in 5" before the first
    // Update.
    self->Animate();
    return self;
}

// m_Done doubles as the "not answered yet" flag: a second call finds it empty and returns, and
// Open therefore needs a callable one. The callback is moved to a local before Destroy and run
// last, so it touches no member and may itself open another advert.
void AdvertCard::Answer(ShowResult result) {
    if (!m_Done) return;
    std::function<void(ShowResult)> done = std::move(m_Done);
    m_Done = nullptr;
    Destroy(GetEntity());
    done(result);
}

void AdvertCard::Update() {
    // The application's clock, not frame time: the advert lasts its seconds however slowly
    // frames come (a busy phone), and game time may be frozen under it.
    m_Elapsed = static_cast<float>(Time::RealtimeSinceStartup() - m_Started);
    Animate();
}

void AdvertCard::Animate() {
    const bool over = m_Elapsed >= k_Length;
    // Skip is offered from 1.5 seconds up to, but not including, 5; from then on Close stands in
    // its place. SetActive is called only on a change.
    if (Entity* skip = m_Skip.Get()) {
        bool wanted = !over && m_Elapsed >= k_SkipAfter;
        if (skip->ActiveSelf() != wanted) skip->SetActive(wanted);
    }
    if (Entity* close = m_Close.Get())
        if (close->ActiveSelf() != over) close->SetActive(over);
    if (Text* t = m_Countdown.Get()) {
        // Rounded up, so at 4.2 seconds the 0.8 left still reads 1, and 0 is reached only when the
        // advert is over.
        int seconds = over ? 0 : static_cast<int>(std::ceil(k_Length - m_Elapsed));
        // The text is rewritten only when the number changes; m_ShownSeconds starts at -1, which
        // no countdown value equals, so the first call always writes.
        if (seconds != m_ShownSeconds) {
            m_ShownSeconds = seconds;
            t->text = over ? "Reward earned!" : "Reward in " + std::to_string(seconds);
        }
    }
    // A cactus crosses the window each period; the dinosaur's hop is timed to clear it.
    float f = std::fmod(m_Elapsed, k_CactusPeriod) / k_CactusPeriod;
    // Runs from 380, just outside the right edge, to -60, which takes the 40-wide cactus fully
    // past the left one.
    if (RectTransform* c = m_Cactus.Get())
        c->anchoredPosition.x = k_WindowWidth - (k_WindowWidth + 60.0f) * f;
    if (RectTransform* d = m_Dino.Get()) {
        float hop = 0.0f;
        // Half a sine wave, peaking at 96 units when f is 0.71. The cactus then spans about 68 to
        // 108, under the dinosaur's 54 to 126, and is only 58 tall. At 0.56 it is still to the
        // right at 134, and by 0.86 its right edge has passed to 42, so changing the speed, sizes
        // or positions means timing the hop again.
        if (f > 0.56f && f < 0.86f) hop = std::sin(k_Pi * (f - 0.56f) / 0.30f) * 96.0f;
        // Canvas y runs down, so the hop is subtracted to lift the dinosaur from its resting -22.
        d->anchoredPosition.y = -22.0f - hop;
    }
}

}  // namespace qmx
