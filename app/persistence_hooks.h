#pragma once
// What keeps the player's data on disk at the moments a phone would kill the game: a move to the
// background and every way out of the program (window close, Escape on the main page, SIGTERM and
// SIGINT, which SDL turns into a quit, the headless frame limit, a failed start).
namespace sol {

class PersistenceHooks {
public:
    // After the session manager is set up: removes temporary files that interrupted writes of
    // earlier runs left in the data folder, and makes every move to the background save the game
    // in play and write every store (after the session manager has stored its times).
    static void Install();
    // The way out: the game in play is saved, the session ends (its duration booked as at a move
    // to the background), and the user database, every store and the posted records reach the
    // disk.
    static void OnQuit();
    static void ResetForTests();
};

}  // namespace sol
