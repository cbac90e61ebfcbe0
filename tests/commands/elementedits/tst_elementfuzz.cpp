#include "testregistry.h"
#include "refusals.h"

#include "tst_geometryfixture.h"

#include "model/resources/muresource.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace LayoutEditTest;

// Element property actions arrive from the page with any ids, counts and
// kinds. Whatever they hold, a run must neither crash nor leave a value that
// is not a number in the project, and the element must go back to the
// layout it showed.
class TestElementActionFuzz : public QObject
{
    Q_OBJECT
private slots:
    void randomRecords();
};

void TestElementActionFuzz::randomRecords()
{
    // Most random rows are refused, not run.
    MurelTest::ExpectRefusals refusals;
    Fixture f;
    QList<MUElement *> lsElements;
    for (MU::ElementType eType : {MU::ElementDiv, MU::ElementText, MU::ElementImage, MU::ElementVideo,
                                  MU::ElementHTMLWidget, MU::ElementShape, MU::ElementFreeForm, MU::ElementGroup})
        lsElements << f.add(eType);
    lsElements << f.pScene;
    MUResource *pResource = addResource(f.document, QStringLiteral("a.png"));

    QRandomGenerator random(20261212);
    const double adOdd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 1e308, -1e308, 0.0, -1.0, 0.5};
    const QList<int> lsProps{0, 2, 4, 5, 7, 11, 12, 16, 40, 58, 83, 90, 93, 200, -1};

    // Any parameter the page could send; nKind picks the kind.
    auto randomParam = [&](int nKind, MUElement *pTarget) -> MUCmdParam * {
        switch (nKind) {
        case 0: return new MUCmdParam(pTarget, false);
        case 1: return new MUCmdParam(static_cast<MUScene *>(f.pScene), false);
        case 2: return new MUCmdParam(int(random.bounded(6)) - 1);
        case 3: return new MUCmdParam(adOdd[random.bounded(8)]);
        case 4: return new MUCmdParam(random.bounded(2) == 0);
        case 5: return new MUCmdParam(QStringLiteral("v%1").arg(random.bounded(3)));
        case 6: return new MUCmdParam(qMakePair(int(random.bounded(3)) - 1, 0));
        case 7: return new MUCmdParam(QMap<int, bool>{{int(random.bounded(100)), random.bounded(2) == 0}});
        case 8: {
            QList<int> ls;
            for (int n = int(random.bounded(4)); n > 0; --n)
                ls << lsProps.at(random.bounded(lsProps.size()));
            return new MUCmdParam(ls);
        }
        case 9: return new MUCmdParam(pResource, false);
        case 10: return new MUCmdParam(QJsonArray{adOdd[random.bounded(8)], 1, "x"});
        case 11: return new MUCmdParam(QVariant(adOdd[random.bounded(8)]));
        case 12: return new MUCmdParam(QPointF(adOdd[random.bounded(8)], 1));
        default: return new MUCmdParam();
        }
    };
    const QList<int> lsPrepared{1000, 1001, 1002, 1008, 1019, 1031, 1042, 1043, 1044};

    for (int nRound = 0; nRound < 4000; ++nRound) {
        MUElement *pTarget = lsElements.at(random.bounded(lsElements.size()));
        const bool bMutated = random.bounded(2) == 0;
        const int nId = bMutated ? lsPrepared.at(random.bounded(lsPrepared.size())) : 999 + int(random.bounded(48));
        auto *pAction = new MUElementCommandAction(static_cast<MUElementCommandAction::ElementActionId>(nId),
                                                   &f.document, 0, random.bounded(5) == 0);
        if (bMutated) {
            // A well-formed record of the element's present values, then a
            // few values replaced by odd numbers or other kinds.
            switch (nId) {
            case 1000:
                pAction->prepareChangeGeometryParams(pTarget);
                for (int n = 1 + int(random.bounded(3)); n > 0; --n) {
                    const auto eProp = static_cast<MU::ElementProperty>(lsProps.at(random.bounded(lsProps.size())));
                    if (random.bounded(2) == 0)
                        pAction->setChangeGeometryProperty(eProp, adOdd[random.bounded(8)]);
                    else
                        pAction->setChangeGeometryProperty(eProp, int(random.bounded(4)));
                }
                break;
            case 1001: pAction->prepareChangeBorderParams(pTarget); break;
            case 1002: pAction->prepareChangeBackgroundParams(pTarget); break;
            case 1008: pAction->prepareChangeTextPrams(pTarget); break;
            case 1019: pAction->prepareChangeBgImageParams(pTarget); break;
            case 1031: pAction->prepareChangeCornerParams(pTarget); break;
            case 1042: pAction->prepareChangeClipParams(pTarget); break;
            case 1043: pAction->prepareChangeShadowParams(pTarget); break;
            case 1044: pAction->prepareChangeFilterParams(pTarget); break;
            }
            const int nSize = pAction->m_lsParams.size();
            for (int n = int(random.bounded(3)); n > 0 && nSize > 1; --n) {
                const int nAt = 1 + int(random.bounded(nSize - 1));
                delete pAction->m_lsParams.at(nAt);
                pAction->m_lsParams[nAt] = randomParam(2 + int(random.bounded(12)), pTarget);
            }
        } else {
            const int nCount = int(random.bounded(10));
            for (int i = 0; i < nCount; ++i) {
                // Most records name their element first, as the page sends them.
                const int nKind = i == 0 && random.bounded(4) != 0 ? 0 : int(random.bounded(14));
                pAction->m_lsParams.append(randomParam(nKind, pTarget));
            }
        }
        const int nRuns = 1 + int(random.bounded(3));
        // Every run swaps, so an even number of effective runs of a record
        // built from the element gives the project back as it was.
        const bool bCheckRestored = bMutated && (nRuns - (pAction->skipFirstRedo ? 1 : 0)) % 2 == 0;
        const QJsonObject joBefore = bCheckRestored ? savedProject(f.document) : QJsonObject();
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            if (nRun % 2 == 0)
                pAction->redo();
            else
                pAction->undo();
        }
        delete pAction;
        if (bCheckRestored)
            QVERIFY2(savedProject(f.document) == joBefore, qPrintable(QStringLiteral("id %1, round %2").arg(nId).arg(nRound)));
        for (MUElement *pElement : qAsConst(lsElements))
            QCOMPARE(pElement->getCurrentLayoutID(), kBase);
    }

    // Nothing that is not a number reached the project.
    const QByteArray baSaved = QJsonDocument(savedProject(f.document)).toJson(QJsonDocument::Compact);
    QVERIFY(!baSaved.isEmpty());
    QVERIFY2(!baSaved.contains("nan") && !baSaved.contains("inf"), baSaved.left(2000).constData());
    for (MUElement *pElement : qAsConst(lsElements)) {
        QVERIFY(std::isfinite(pElement->getPositionX()));
        QVERIFY(std::isfinite(pElement->getSizeW()));
        QVERIFY(std::isfinite(pElement->getRotationZ()));
    }
}

MUREL_TEST(TestElementActionFuzz)
#include "tst_elementfuzz.moc"
