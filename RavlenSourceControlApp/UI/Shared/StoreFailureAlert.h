#pragma once

#include <QCoreApplication>
#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>

namespace rsc {

class DialogPresenter;

// Says that a change the user made to the repository list (a rename, a removal, a new order, a
// picture) did not reach the database, with the database's reason. The list keeps showing what
// is stored, so without a word the change would simply look ignored.
class StoreFailureAlert
{
    Q_DECLARE_TR_FUNCTIONS(rsc::StoreFailureAlert)

public:
    // Ends when the alert has closed.
    static QCoro::Task<> show(std::shared_ptr<DialogPresenter> dialogs, std::exception_ptr failure);
};

} // namespace rsc
