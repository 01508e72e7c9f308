#pragma once
// The table's set-up steps: finds its scene parts, registers the table with the card core,
// builds the foundation bases and the 52 card views, and binds the model to them.
#include "table/area/table_area_parts.h"

namespace sol {

class GameAreaController;

class TableSetUp {
public:
    TableSetUp(GameAreaController& area, TableAreaParts& parts) : area_(area), parts_(parts) {}

    static constexpr int StepCount = 12;
    void InitStep(int step);
    void Init();
    // The card core stops asking this table (it is going); `restoreBasic` puts the headless
    // table service back.
    void ReleaseTableService(bool restoreBasic);

private:
    void InitBottomMenuView();
    void CreateFrontUIPanel();
    void CreateAllCardBottoms();
    void CreateAllCards();
    void BindModel();
    CardViewTable ViewTable() const;

    GameAreaController& area_;
    TableAreaParts& parts_;
};

}  // namespace sol
