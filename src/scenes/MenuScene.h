#pragma once

#include "app/HeldUntilHandOver.h"
#include "app/Scene.h"
#include "app/StateReport.h"
#include "menu/Menu.h"

#include <SFML/Window/Keyboard.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Shows one registered menu as a dark panel sliding up from below, with an
// animated highlight over the selected item. A main menu (depth 0) also shows
// the logo and can carry a pending scene that slides in over it as it closes.
class MenuScene : public Scene, public MenuHost {
public:
    // Where the highlight bar is (or is heading), in pixels.
    struct HighlightBox {
        int inset = 0;
        int top = 0;
        int height = 0;
    };

    // A main menu: "main" at depth 0.
    MenuScene();
    // Shows menu `id` at `depth` (a submenu is its parent's depth + 1).
    MenuScene(const std::string& id, int depth);
    ~MenuScene() override;

    void draw(sf::RenderTarget& target) override;
    void update() override;
    std::string stateName() const override { return "menu"; }
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;
    // Only a pending scene takes text; menus have none.
    void textEntered(std::uint32_t codepoint) override;
    void controllerPressed(int player, PadInput input) override;
    void controllerReleased(int player, PadInput input) override;

    // What the menu's actions may do (see MenuHost).
    void showMenu(const std::string& id) override;
    // Replaces any submenu with a new scene showing menu `id` one level deeper.
    void openSubmenu(const std::string& id) override;
    void close() override;
    // The successor is handed over once the main menu's panel is out of
    // sight; a submenu closes and passes it to its parent.
    void closeInto(std::unique_ptr<Scene> successor) override;

    // The menu shown; it belongs to the menu registry.
    const Menu* menu;
    int selected = 0;
    int panelWidth = 500;
    // Panel offset in window heights; 1 is just below the window.
    float panelSlide = 1.0f;
    // Extra logo size and height carried over from the title screen.
    float logoPop = 0.0f;
    // Logo offset in window widths.
    float logoSlide = 1.0f;
    HighlightBox highlightTarget;
    HighlightBox highlight;
    std::unique_ptr<MenuScene> submenu;
    // The menu this one is a submenu of, or null.
    MenuScene* parent = nullptr;
    int depth = 0;
    bool closing = false;
    // A submenu drawn as a box around its title and rows, centred in the
    // window, instead of a panel of the window's height.
    bool compact = false;
    // The successor shown over the closing main menu, handed to the main
    // loop once the panel is out of sight.
    HeldUntilHandOver<Scene> pendingScene;

    // The binding item waiting for its key or button, empty when none is;
    // `offeredSwap` holds a key pressed for it that another control has,
    // taken when pressed again.
    std::string capturing;
    std::optional<sf::Keyboard::Key> offeredSwap;
    // Whether this menu or a submenu of it waits for a key or button.
    bool capturingInput() const;
    // The menu that waits, this one or a submenu; null when none does.
    const MenuScene* capturer() const;

private:
    // The menu that takes keys now, for the state reports.
    std::string activeMenuState() const;
    ReportedState reported;

    void startCapture(const std::string& binding);
    void capturedKey(sf::Keyboard::Key key);
    // A newly pressed button of the controller a pad binding waits for.
    void pollCapturedButton();
    // The buttons held when the wait began and not let go since.
    std::vector<bool> buttonsHeldAtStart;
    // Index of the last selectable item, -1 when there is none.
    int lastSelectableIndex() const;
    // The item with selection index `index`, or null.
    const MenuItem* selectableItem(int index) const;
    void activate(const MenuItem& item);
    // Escape in a menu: closes its submenu, if there is one.
    void closeSubmenu();
    // What a key does to this menu itself: move, activate, step a choice.
    void handleMenuKey(sf::Keyboard::Key key);
    void drawLogoAbovePanel(sf::RenderTarget& target);
};
