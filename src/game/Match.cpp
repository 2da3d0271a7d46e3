/*
 * Turns round results into wins and remembers who has played, even after that player is no longer
 * in `joined`.
 */
#include "game/Match.h"

Match::Match(int target) : target(target) {}

void Match::record(int winner) {
    for (int i = 0; i < 4; ++i) {
        played[i] = played[i] || joined[i];
    }
    if (winner >= 1 && winner <= 4) {
        ++wins[winner - 1];
    }
}

int Match::champion() const {
    for (int i = 0; i < 4; ++i) {
        if (wins[i] >= target) {
            return i + 1;
        }
    }
    return 0;
}
