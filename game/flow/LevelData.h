// Level data containers: a level as a list of data pieces, each of which hands itself to the
// object that uses it when loaded. Every shipped level is authored in its scene, so the game
// defines no kind of data of its own; a kind that wants to be loaded by LevelManager derives
// from LevelData and registers itself as an asset type.
#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

namespace Tintwell::Data {

class LevelData;

// Takes a piece of level data when it is loaded.
class IDataUser {
public:
    virtual ~IDataUser() = default;
    virtual void UseData(LevelData* levelData) = 0;
};

// Captures the state it looks after as a piece of level data for level `index`.
class IDataSaver {
public:
    virtual ~IDataSaver() = default;
    virtual LevelData* SaveData(int index) = 0;
};

// One piece of a level's data; Load() hands it to its user.
class LevelData : public engine::Asset {
public:
    virtual void Load() = 0;

protected:
    IDataUser* myDataUser = nullptr;  // who takes the data when it is loaded
};

// A level: its pieces of data, loaded in list order.
class Level : public engine::Asset {
public:
    std::vector<LevelData*> levelDatas;  // content paths of LevelData assets

    template <class F>
    void Fields(F& f) {
        f("levelDatas", levelDatas);
    }
};

}  // namespace Tintwell::Data
