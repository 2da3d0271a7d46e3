/*
 * Runs a menu as a stack of panels: a menu owns its open submenu, which may own another, and
 * passes updates, input and drawing on to it. Input enters at the bottom menu, which hands it to a
 * pending successor, to a menu awaiting a binding or to the open page on top. Keys move `selected`
 * freely, and the next update clamps it before placing the highlight. Closing just sets a flag;
 * updates then slide the panel out, after which the parent drops the submenu, or the bottom menu
 * hands over to its pending scene.
 */
#include "scenes/MenuScene.h"

#include "app/AppState.h"
#include "app/Bindings.h"
#include "app/KeyNames.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/Player.h"
#include "scenes/Logo.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Window/Joystick.hpp>
#include <algorithm>

namespace {

const char* const mainMenuId = "main";

// Rows.
const int itemRowHeight = 40;
const int spacerRowHeight = 20;

// Highlight bar: where it settles and how fast it gets there.
const int highlightInset = 10;
const int highlightHeight = 44;
// The bar's top lies this far below the text position of its label.
const int highlightTopOffset = 15;
const double insetRate = 0.2;
const double topRate = 0.35;
const double heightRate = 0.35;

// Slides, per tick.
const float logoPopDecay = 0.9f;
const float slideDecay = 0.88f;
// Each tick covers a tenth of the distance left, so a panel starting from rest passes closedSlide
// after 44 ticks (1 - 0.9^44 is about 0.9903).
const float closingRate = 0.1f;
// A closing panel this far down is out of sight.
const float closedSlide = 0.99f;

// Panel.
const float panelOverhang = 10.0f; // the panel reaches past the top and bottom edge
const float panelOutline = 10.0f;
const int submenuBaseLine = 100;
// A compact panel: room around the title and rows, and what a label reaches
// below the top of its row.
const float compactPadding = 24.0f;
const int compactLastRow = 60;
const sf::Color mainPanelFill(30, 30, 30);
const sf::Color mainPanelOutline(10, 10, 10);
const sf::Color subPanelFill(50, 50, 50);
const sf::Color subPanelOutline(30, 30, 30);
const sf::Color highlightFill(70, 70, 70);

// Text.
const unsigned titleSize = 96;
const float titleRise = 100.0f;
const unsigned labelSize = 48;
const int labelMargin = 10;
const sf::Color disabledLabel(150, 150, 150);
const sf::Color settingOn(0, 255, 0);
const sf::Color settingOff(255, 0, 0);
const sf::Color choiceValue(255, 214, 92);

// Logo: where the title screen leaves it (pop 1) and where it rests in the menu.
const float logoRestHeight = 200.0f;
const float logoRestScale = 0.9f;
const float logoPopScale = 0.1f;

// Used by both update and draw, which add up the rows separately: the bar lies on its label only
// while the two agree on the heights.
int rowHeight(const MenuItem& item) {
    return item.kind == MenuItemKind::Spacer ? spacerRowHeight : itemRowHeight;
}

// The rows that `selected` can rest on. It counts just these, so spacers and disabled rows have no
// index and the arrow keys pass over them.
bool isSelectable(const MenuItem& item) {
    return item.kind == MenuItemKind::Action || item.kind == MenuItemKind::Toggle ||
           item.kind == MenuItemKind::Choice || item.kind == MenuItemKind::Binding;
}

// "Green Fire", "Red Pad back": whom a binding belongs to.
std::string slotName(const BindingSlot& slot, bool pad) {
    return std::string(playerColourNames[slot.player]) + " " +
           (pad ? padRoleLabels[slot.control] : boundControlLabels[slot.control]);
}

// One step toward the target, truncated toward zero: the bar settles a
// little short when it grows or moves down.
int approach(int value, int target, double rate) {
    // At a rate of 0.35, going from 100 to 103 gives 101.05, cut to 101, then 101.7, cut to 101
    // again: it stops 2 short. Going from 103 to 100 gives 101, then 100, and arrives.
    return static_cast<int>(value + (target - value) * rate);
}

} // namespace

MenuScene::MenuScene() : MenuScene(mainMenuId, 0) {}

// Only the address of the menu is kept, so the Menu behind the id must stay in place for as long
// as this scene shows it.
MenuScene::MenuScene(const std::string& id, int depth) : menu(&getMenu(id)), depth(depth) {
    escapeAction = "exit";
}

MenuScene::~MenuScene() = default;

void MenuScene::showMenu(const std::string& id) {
    // The panel stays where it is and changes its content. The selection starts over, as an index
    // into the old menu means nothing in the new one.
    menu = &getMenu(id);
    selected = 0;
}

void MenuScene::openSubmenu(const std::string& id) {
    // An earlier submenu, perhaps still sliding out, goes at once. The new one points back to this
    // menu without owning it, which closeInto() needs to reach the bottom of the stack.
    submenu.reset();
    submenu = std::make_unique<MenuScene>(id, depth + 1);
    submenu->parent = this;
}

void MenuScene::close() {
    // The object lives on while it slides out; the parent's update destroys it once it is out of
    // sight. Destroying it here would pull a menu away while its own action is still running.
    closing = true;
}

void MenuScene::closeInto(std::unique_ptr<Scene> successor) {
    closing = true;
    // From a submenu, the whole menu goes and the main menu hands over.
    if (parent != nullptr) {
        // Each level marks itself as closing on the way down, so all the panels slide out together
        // and the successor ends up with the bottom menu, the one level that hands over.
        parent->closeInto(std::move(successor));
        return;
    }
    pendingScene.hold(std::move(successor));
}

int MenuScene::lastSelectableIndex() const {
    // Stays -1 for a menu without selectable rows, which makes update() set `selected` to -1 as
    // well.
    int last = -1;
    for (const MenuItem& item : menu->items) {
        if (isSelectable(item)) {
            ++last;
        }
    }
    return last;
}

const MenuItem* MenuScene::selectableItem(int index) const {
    int current = -1;
    for (const MenuItem& item : menu->items) {
        // The count goes up only on selectable rows, since && skips the increment for the others.
        // An index out of range, such as -1 just after Up on the first row, finds nothing and
        // gives null.
        if (isSelectable(item) && ++current == index) {
            return &item;
        }
    }
    return nullptr;
}

void MenuScene::update() {
    highlightTarget.inset = highlightInset;
    highlightTarget.height = highlightHeight;
    // The lower bound comes first, so that in a menu with nothing to select the upper bound has
    // the last word and leaves -1. Clamping also means the selection stops at either end instead
    // of wrapping round.
    if (selected < 0) {
        selected = 0;
    }
    const int last = lastSelectableIndex();
    if (selected > last) {
        selected = last;
    }
    // Adds up the rows down to and including the selected one. With an action, a spacer and a
    // second action selected, this gives 15 + 40 + 20 + 40 = 115, 15 below that label's own 100.
    int top = highlightTopOffset;
    int index = -1;
    for (const MenuItem& item : menu->items) {
        top += rowHeight(item);
        if (isSelectable(item) && ++index == selected) {
            break;
        }
    }
    highlightTarget.top = top;

    if (!closing) {
        logoPop *= logoPopDecay;
        panelSlide *= slideDecay;
        logoSlide *= slideDecay;
    } else {
        panelSlide += (1.0f - panelSlide) * closingRate;
        logoSlide += (1.0f - logoSlide) * closingRate;
        // Submenus pass their successor down in closeInto(), so only the bottom menu has one to
        // hand over, and it waits until its panel is out of sight.
        if (depth == 0 && panelSlide > closedSlide) {
            pendingScene.handOver();
        }
    }

    highlight.inset = approach(highlight.inset, highlightTarget.inset, insetRate);
    highlight.top = approach(highlight.top, highlightTarget.top, topRate);
    highlight.height = approach(highlight.height, highlightTarget.height, heightRate);

    pollCapturedButton();
    // Worked out afresh at every update: "exit" unless a submenu or a successor is there, in which
    // case "null", an action that does nothing, keeps Escape from ending the game.
    escapeAction = "exit";
    if (submenu) {
        // A closing submenu must still be updated, as its own update moves its slide toward the
        // point where it is dropped.
        submenu->update();
        if (submenu->closing && submenu->panelSlide > closedSlide) {
            submenu.reset();
        }
        // This is set even in the update that has just dropped the submenu, so "exit" comes back
        // one update later.
        escapeAction = "null";
    }
    if (pendingScene.holds()) {
        if (Scene* pending = pendingScene.get()) {
            pending->update();
        }
        escapeAction = "null";
    }
    // The whole stack is told by its bottom menu, which receives the keys.
    if (depth == 0) {
        reported.set(activeMenuState());
    }
}

std::string MenuScene::activeMenuState() const {
    if (closing || pendingScene.holds()) {
        return "menu closing";
    }
    const MenuScene* active = this;
    while (active->submenu && !active->submenu->closing) {
        active = active->submenu.get();
    }
    // Escape does nothing until a closing submenu has gone, and the escape
    // action follows one tick later.
    const bool submenuLeaving =
        active->submenu != nullptr || (active == this && escapeAction != "exit");
    std::string state = "menu " + active->menu->title;
    // Asked before `capturing`, because making an offer leaves `capturing` set and the other order
    // would hide the offer.
    if (active->offeredSwap) {
        state += ", offering a swap";
    } else if (!active->capturing.empty()) {
        state += ", waiting for a key";
    }
    return state + (submenuLeaving ? ", submenu leaving" : "");
}

void MenuScene::draw(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    const unsigned W = size.x;
    const unsigned H = size.y;
    const int x0 = static_cast<int>(W / 2) - panelWidth / 2;
    const float panelTop = H * panelSlide;
    const bool isMain = depth == 0;

    // The line from which the rows and the bar are measured. Both add panelTop as well, so
    // everything on the panel slides as one.
    int baseLine = isMain ? static_cast<int>(H / 2) : submenuBaseLine;
    sf::RectangleShape panel(sf::Vector2f(panelWidth, H + 2 * panelOverhang));
    panel.setPosition(x0, panelTop - panelOverhang);
    if (compact && !isMain) {
        // Just the title and the rows, centred in the window.
        int rows = 0;
        for (const MenuItem& item : menu->items) {
            rows += rowHeight(item);
        }
        // With five rows of 40 in a window 1080 high the content is 100 + 200 + 60 = 360, which
        // puts baseLine at 540 - 180 + 100 = 460. The panel then runs from 336 to 744, leaving 336
        // pixels above and below.
        const int contentHeight = static_cast<int>(titleRise) + rows + compactLastRow;
        baseLine = static_cast<int>(H / 2) - contentHeight / 2 + static_cast<int>(titleRise);
        panel.setSize(sf::Vector2f(panelWidth, contentHeight + 2 * compactPadding));
        panel.setPosition(x0, panelTop + baseLine - titleRise - compactPadding);
    }
    panel.setFillColor(isMain ? mainPanelFill : subPanelFill);
    panel.setOutlineThickness(panelOutline);
    panel.setOutlineColor(isMain ? mainPanelOutline : subPanelOutline);
    target.draw(panel);

    sf::RectangleShape bar(sf::Vector2f(panelWidth - 2 * highlight.inset, highlight.height));
    bar.setPosition(x0 + highlight.inset, panelTop + highlight.top + baseLine);
    bar.setFillColor(highlightFill);
    target.draw(bar);

    const sf::Font& font = Resources::getFont("clean");
    if (!isMain) {
        sf::Text title(menu->title, font, titleSize);
        title.setFillColor(sf::Color::White);
        title.setOrigin(title.getLocalBounds().width / 2, 0);
        // A long title is narrowed to the panel rather than spilling out.
        const float room = static_cast<float>(panelWidth - 2 * labelMargin);
        if (title.getLocalBounds().width > room) {
            // Local bounds leave out the scale, so the origin set above still marks the middle of
            // the title after narrowing.
            const float narrowing = room / title.getLocalBounds().width;
            title.setScale(narrowing, narrowing);
        }
        title.setPosition(W / 2, panelTop - titleRise + baseLine);
        target.draw(title);
    }

    int y = baseLine;
    for (const MenuItem& item : menu->items) {
        // The height is added before drawing, as in update(), so the first label stands one row
        // below baseLine.
        y += rowHeight(item);
        if (item.kind == MenuItemKind::Spacer) {
            continue;
        }
        const bool waiting = !capturing.empty() && item.action == capturing;
        std::string labelText = item.label;
        if (waiting && offeredSwap) {
            // The owner is looked up anew for each frame; if the key belongs to nobody, the row
            // keeps its own label.
            if (const std::optional<BindingSlot> owner = keyOwner(app.bindings, *offeredSwap)) {
                labelText = "Swap with " + slotName(*owner, false) + "?";
            }
        }
        sf::Text label(labelText, font, labelSize);
        label.setFillColor(item.kind == MenuItemKind::Disabled ? disabledLabel : sf::Color::White);
        label.setPosition(x0 + labelMargin, panelTop + y);
        // A long label with nothing beside it (a replay's line) is narrowed
        // to the panel rather than spilling out.
        const float labelRoom = static_cast<float>(panelWidth - 2 * labelMargin);
        if ((item.kind == MenuItemKind::Action || item.kind == MenuItemKind::Disabled) &&
            label.getLocalBounds().width > labelRoom) {
            label.setScale(labelRoom / label.getLocalBounds().width, 1.0f);
        }
        target.draw(label);
        // A disabled row that names an action also shows that action's value, greyed like its
        // label.
        const bool shownValue = item.kind == MenuItemKind::Disabled && !item.action.empty();
        if (item.kind == MenuItemKind::Toggle || item.kind == MenuItemKind::Choice ||
            item.kind == MenuItemKind::Binding || shownValue) {
            sf::Text state("", font, labelSize);
            if (item.kind == MenuItemKind::Toggle) {
                const bool on = getSetting(item.action);
                state.setString(on ? "ON" : "OFF");
                state.setFillColor(on ? settingOn : settingOff);
            } else if (waiting) {
                state.setString(offeredSwap ? keyLabel(*offeredSwap) + " again" : "press...");
                state.setFillColor(settingOn);
            } else {
                state.setString(getChoice(item.action));
                state.setFillColor(shownValue ? disabledLabel : choiceValue);
            }
            // With the origin at its right end the value grows to the left, and narrowing leaves
            // it flush with the panel's margin.
            state.setOrigin(state.getLocalBounds().width, 0);
            // A long value is narrowed to the room beside its label.
            const float room =
                static_cast<float>(panelWidth - 3 * labelMargin) - label.getLocalBounds().width;
            // The room leaves out three margins: one at each side and one between label and value.
            // Room of zero or less is excluded because it would give a scale that flattens or
            // mirrors the text.
            if (state.getLocalBounds().width > room && room > 0) {
                const float narrowing = room / state.getLocalBounds().width;
                state.setScale(narrowing, narrowing);
            }
            state.setPosition(x0 + panelWidth - labelMargin, panelTop + y);
            target.draw(state);
        }
    }

    if (isMain) {
        drawLogoAbovePanel(target);
    }
    if (submenu) {
        submenu->draw(target);
    }
    // Drawn last, so the successor covers the menu that is sliding away.
    if (Scene* pending = pendingScene.get()) {
        pending->draw(target);
    }
}

void MenuScene::drawLogoAbovePanel(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    // In a window 1080 high the logo starts at y = 540 with scale 1.0 when the pop is 1, and eases
    // to y = 200 with scale 0.9 as the pop fades. Closing adds up to a whole window width
    // downward.
    const sf::Vector2f position(
        size.x / 2, logoRestHeight + (size.y / 2 - logoRestHeight) * logoPop + size.x * logoSlide);
    drawLogo(target, position, logoRestScale + logoPopScale * logoPop);
}

bool MenuScene::capturingInput() const {
    return capturer() != nullptr;
}

const MenuScene* MenuScene::capturer() const {
    if (!capturing.empty()) {
        return this;
    }
    // A closing submenu isn't searched, so a wait left open in it no longer holds back the menus
    // below.
    return submenu && !submenu->closing ? submenu->capturer() : nullptr;
}

void MenuScene::startCapture(const std::string& binding) {
    capturing = binding;
    offeredSwap.reset();
    // Remembers which buttons are down already, such as the one that chose this row. Without this
    // the next poll would bind that button at once.
    buttonsHeldAtStart.assign(sf::Joystick::ButtonCount, false);
    if (const std::optional<BindingSlot> slot = padSlotOf(binding); slot && app.controllers) {
        const auto index = static_cast<unsigned>(slot->player - 1);
        for (unsigned button = 0; button < sf::Joystick::ButtonCount; ++button) {
            buttonsHeldAtStart[button] = app.controllers->isConnected(index) &&
                                         button < app.controllers->buttonCount(index) &&
                                         app.controllers->isButtonPressed(index, button);
        }
    }
}

void MenuScene::capturedKey(sf::Keyboard::Key key) {
    const std::string binding = capturing;
    // Tested before anything else, so Escape always cancels and can't be bound to a control.
    if (key == sf::Keyboard::Escape) {
        capturing.clear();
        playSound("menu/deactivate");
        return;
    }
    const std::optional<BindingSlot> slot = keySlotOf(binding);
    if (!slot) {
        // A button is awaited: keys other than Escape wait on.
        return;
    }
    const std::optional<BindingSlot> owner = keyOwner(app.bindings, key);
    // If another control has the key, the first press makes the offer and returns; a second press
    // of the same key finds it in offeredSwap and goes on to bindKey. A different taken key
    // replaces the offer, and a free key or the control's present one is bound directly.
    if (owner && !(*owner == *slot) && offeredSwap != key) {
        // Another control has it: offered as a swap, taken by a second press.
        offeredSwap = key;
        playSound("menu/activate");
        return;
    }
    bindKey(app.bindings, *slot, key);
    saveBindings();
    capturing.clear();
    offeredSwap.reset();
    playSound("menu/activate");
}

void MenuScene::pollCapturedButton() {
    const std::optional<BindingSlot> slot = padSlotOf(capturing);
    if (!slot || !app.controllers) {
        return;
    }
    const auto index = static_cast<unsigned>(slot->player - 1);
    if (!app.controllers->isConnected(index)) {
        return;
    }
    // Keeps the index within buttonsHeldAtStart, which has ButtonCount entries, whatever number
    // the controller reports.
    const unsigned count =
        std::min<unsigned>(app.controllers->buttonCount(index), sf::Joystick::ButtonCount);
    for (unsigned button = 0; button < count; ++button) {
        const bool down = app.controllers->isButtonPressed(index, button);
        // A button held from the start has to be seen released once; that clears its mark, and its
        // next press counts. If several go down in the same update, the lowest number is taken.
        if (buttonsHeldAtStart[button]) {
            buttonsHeldAtStart[button] = down;
            continue;
        }
        if (down) {
            bindPadButton(app.bindings, *slot, button);
            saveBindings();
            capturing.clear();
            playSound("menu/activate");
            return;
        }
    }
}

void MenuScene::textEntered(std::uint32_t codepoint) {
    // The menu has no use for typed text itself; it only passes it to a successor already sliding
    // in.
    if (Scene* pending = pendingScene.get()) {
        pending->textEntered(codepoint);
    }
}

void MenuScene::keyPressed(sf::Keyboard::Key key) {
    if (pendingScene.holds()) {
        if (Scene* pending = pendingScene.get()) {
            pending->keyPressed(key);
        }
        return;
    }
    if (!capturing.empty()) {
        capturedKey(key);
        return;
    }
    // Comes before the Escape test below, so that Escape reaches the waiting submenu and ends the
    // wait instead of closing the page.
    if (submenu && !submenu->closing && submenu->capturingInput()) {
        submenu->keyPressed(key);
        return;
    }
    if (key == sf::Keyboard::Escape) {
        closeSubmenu();
        return;
    }
    // A submenu that is sliding out gets no more keys, so the menu beneath can be worked straight
    // away.
    if (submenu && !submenu->closing) {
        submenu->keyPressed(key);
        return;
    }
    handleMenuKey(key);
}

// A controller works a menu as its keys do; the successor sliding in over a
// closing menu gets the controller as it is.
void MenuScene::controllerPressed(int player, PadInput input) {
    if (pendingScene.holds()) {
        if (Scene* pending = pendingScene.get()) {
            pending->controllerPressed(player, input);
        }
        return;
    }
    if (const MenuScene* waiting = capturer()) {
        // While a key is awaited the controller's Back cancels; while a
        // button is, every button may be the one (the polling takes it).
        if (input == PadInput::Back && keySlotOf(waiting->capturing)) {
            // Goes through keyPressed so that it travels up the stack to whichever menu is
            // waiting, just like the real key.
            keyPressed(sf::Keyboard::Escape);
        }
        return;
    }
    const std::optional<sf::Keyboard::Key> key = menuKeyFor(input);
    if (!key) {
        return;
    }
    if (*key == sf::Keyboard::Escape) {
        closeSubmenu();
        return;
    }
    if (submenu && !submenu->closing) {
        submenu->controllerPressed(player, input);
        return;
    }
    handleMenuKey(*key);
}

void MenuScene::controllerReleased(int player, PadInput input) {
    if (submenu && !submenu->closing) {
        submenu->controllerReleased(player, input);
    } else if (Scene* pending = pendingScene.get()) {
        pending->controllerReleased(player, input);
    }
}

void MenuScene::closeSubmenu() {
    // The page on top goes: a submenu's own submenu first.
    if (submenu && !submenu->closing && submenu->submenu && !submenu->submenu->closing) {
        // Recursion finds the topmost open page, so one press closes one page: with a page open
        // over another, the first Escape closes the upper and the second the lower.
        submenu->closeSubmenu();
        return;
    }
    if (submenu) {
        submenu->close();
        playSound("menu/deactivate");
    }
}

void MenuScene::handleMenuKey(sf::Keyboard::Key key) {
    if (key == sf::Keyboard::Up) {
        // May go past either end; the next update brings it back into range, and until then
        // selectableItem() returns null.
        --selected;
    } else if (key == sf::Keyboard::Down) {
        ++selected;
    } else if (key == sf::Keyboard::Space || key == sf::Keyboard::Enter) {
        if (const MenuItem* item = selectableItem(selected)) {
            activate(*item);
        }
    } else if (key == sf::Keyboard::Left || key == sf::Keyboard::Right) {
        // A choice also steps back and forth with the arrows.
        const MenuItem* item = selectableItem(selected);
        if (item && item->kind == MenuItemKind::Choice) {
            cycleChoice(item->action, key == sf::Keyboard::Left ? -1 : 1);
            playSound("menu/activate");
        }
    }
}

void MenuScene::activate(const MenuItem& item) {
    // The action may show another menu in this scene; keep what we need.
    const std::string action = item.action;
    if (item.kind == MenuItemKind::Action) {
        // The item must not be read after this call, since the action may replace the menu it
        // belongs to; the code below uses the copied name.
        runAction(action, this);
        // "close-sub" plays its own sound.
        if (action != "close-sub") {
            playSound("menu/activate");
        }
    } else if (item.kind == MenuItemKind::Choice) {
        cycleChoice(action);
        playSound("menu/activate");
    } else if (item.kind == MenuItemKind::Binding) {
        startCapture(action);
        playSound("menu/activate");
    } else {
        // Just toggles are left here, as spacers and disabled rows can't be selected. The setting
        // changes first, so the sound tells its new state.
        toggleSetting(action);
        playSound(getSetting(action) ? "menu/activate" : "menu/deactivate");
    }
}

void MenuScene::keyReleased(sf::Keyboard::Key key) {
    // After closeInto() from a submenu that submenu is already closing, so releases go to the
    // successor.
    if (submenu && !submenu->closing) {
        submenu->keyReleased(key);
    } else if (Scene* pending = pendingScene.get()) {
        pending->keyReleased(key);
    }
}
