// What the shell uses of the game database and the party state.
#pragma once

class GameDataServices {
public:
    virtual ~GameDataServices() = default;

    // Loads the data tables, resets the party and installs the sample stages.
    virtual void InitGameData() = 0;
};

GameDataServices& GetGameDataServices();
void SetGameDataServices(GameDataServices* services);
