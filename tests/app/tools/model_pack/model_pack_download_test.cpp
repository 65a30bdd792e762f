// The model pack manager against a loopback server: whole packs, the cache, and every way a
// file can fail without harming what is installed.

#include "app/tools/downloads/download_table.h"
#include "app/tools/model_pack/ocr_model_dialog.h"
#include "tests/app/tools/downloads/loopback_http_server.h"
#include "tests/app/tools/model_pack/ocr_model_dialog_test_access.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/test_environment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using Tessivo::OcrModelDialog;
using Access = Tessivo::OcrModelDialogTestAccess;

namespace TessivoTest {
namespace {

// Runs the model pack dialog against a local HTTP server and checks the folder, the dialog's texts
// and the requests made. The table override points the downloads at that server and supplies small
// fixture files; serve() answers each file's path with the same bytes, and run() chooses a pack,
// starts the download and pumps events until the dialog is idle. The override outlives a single
// dialog, so SetUp sets it and TearDown clears it. The failure tests first serve a whole good pack
// and then replace the detector's answer.
const QByteArray kTokenizer =
    QByteArray(R"({"model":{"type":"Unigram","vocab":[["<s>",0],["<pad>",0],["</s>",0],)"
               R"(["\u2581the",-1.5],["line\nbreak",-2]]}})");

// Built anew on each call with the same bytes, so the table override, the server's answers and the
// expected contents agree. The files differ in content, so one stored in place of another would be
// noticed.
QHash<QString, QByteArray> fixtureFiles()
{
    return {
        {QStringLiteral("ppocr_det.onnx"), QByteArray("detector weights ").repeated(40)},
        {QStringLiteral("ppocr_rec.onnx"), QByteArray("recogniser weights ").repeated(30)},
        {QStringLiteral("ppocr_rec_dict.txt"), QByteArray("a\nb\nc\n")},
        {QStringLiteral("hw_trocr_encoder.onnx"), QByteArray("encoder ").repeated(20)},
        {QStringLiteral("hw_trocr_decoder.onnx"), QByteArray("decoder ").repeated(25)},
        {QStringLiteral("_trocr_tokenizer.json"), kTokenizer},
    };
}

// The server's answers are registered under this path. The fully encoded form is the one a client
// sends in its request.
QString pathOf(const Tessivo::ModelPackFile& file)
{
    return QUrl(file.url).path(QUrl::FullyEncoded);
}

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes also shows
// that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed assertion here returns from this helper alone; the calling test goes on with the
// failure recorded.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ModelPackDownloadTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // Made once the application exists: its sockets need the event loop.
        server = std::make_unique<LoopbackHttpServer>();
        folder = QString::fromStdString(make_temp_dir("models").string());
        useBase(server->base(), 0);
    }
    // ModelPackTable expects https addresses from the table, which a leftover override to the
    // local server would replace.
    void TearDown() override { Tessivo::setDownloadTableOverride({}); }

    // Changes the address and the time limit and keeps the fixture files. The limit is in
    // milliseconds: 200 appears as "0.2 seconds" in the stalled row below.
    void useBase(const QString& base, int timeoutMs)
    {
        Tessivo::setDownloadTableOverride({base, fixtureFiles(), timeoutMs});
    }
    // Every file of the pack answered with its fixture bytes.
    void serve(const QString& pack, const QString& recognizer)
    {
        const QHash<QString, QByteArray> bytes = fixtureFiles();
        // After the status and the body come whether a content length is sent, whether the body
        // stalls, and the target of a redirect. This is the plain good answer.
        for (const Tessivo::ModelPackFile& file : Tessivo::modelPackFiles(pack, recognizer))
            server->answer(pathOf(file), {200, bytes.value(file.fileName), true, false, {}});
    }
    // One download run to its end; the box it shows is answered.
    void run(OcrModelDialog& dialog, const QString& pack, bool expectBox = true)
    {
        Access::choose(dialog, pack, QStringLiteral("ppocrv4"));
        // Queued before the download starts, because the box appears while events are being
        // pumped. Passing false leaves nothing queued.
        if (expectBox) prompts.answer(QStringLiteral("Ok"));
        Access::download(dialog);
        // The transfer advances through the event loop, so the test has to pump it until the
        // dialog reports that it is idle.
        pumpUntil([&] { return Access::idle(dialog); });
    }
    // Partial downloads carry the ending ".part"; an empty list means that none was left in the
    // folder.
    QStringList leftovers() const
    {
        return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
    }
    QString file(const char* name) const
    {
        return QDir(folder).filePath(QString::fromLatin1(name));
    }

    std::unique_ptr<LoopbackHttpServer> server;
    QString folder;
};

// Uses no fixture and sets no override, so it checks the program's own table. Row order matters:
// detector, recogniser, dictionary, then the handwriting files.
TEST(ModelPackTable, PacksAndRecognizersPickTheirRows)
{
    struct Row {
        const char* pack;
        const char* recognizer;
        QStringList names;
    };
    const QStringList core = {"ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"};
    const QStringList handwriting = {"hw_trocr_encoder.onnx", "hw_trocr_decoder.onnx",
                                     "_trocr_tokenizer.json"};
    const Row rows[] = {
        {"core", "ppocrv4", core},
        {"full", "ppocrv4", core + handwriting},
        {"core", "en-ppocrv5", core},
        {"Full", "ppocrv4", core},  // only exactly "full" adds the handwriting rows
    };
    const QString v4Recognizer = Tessivo::modelPackFiles("core", "ppocrv4").at(1).url;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pack) + " " + row.recognizer);
        const QList<Tessivo::ModelPackFile> files =
            Tessivo::modelPackFiles(row.pack, row.recognizer);
        QStringList names;
        for (const Tessivo::ModelPackFile& f : files) {
            names << f.fileName;
            EXPECT_TRUE(f.url.startsWith("https://")) << f.url.toStdString();
            // A "%1" still in the address would be a placeholder that was not filled in.
            EXPECT_FALSE(f.url.contains("%1"));
            // A SHA-256 digest is 32 bytes, which makes 64 hexadecimal digits; the next check
            // wants them in upper case.
            EXPECT_EQ(f.expectedSha256.size(), 64);
            EXPECT_EQ(f.expectedSha256, f.expectedSha256.toUpper());
            EXPECT_GT(f.expectedBytes, 0);
            EXPECT_EQ(f.convertTokenizer, f.fileName == "_trocr_tokenizer.json");
        }
        EXPECT_EQ(names, row.names);
        // The other recogniser swaps the recogniser and dictionary, never the detector.
        const bool v4 = QByteArray(row.recognizer) == "ppocrv4";
        // Compares two truth values, so it fails both when "ppocrv4" gets another address and when
        // the other recogniser gets the same one.
        EXPECT_EQ(files.at(1).url == v4Recognizer, v4);
        EXPECT_EQ(files.at(0).url, Tessivo::modelPackFiles("core", "ppocrv4").at(0).url);
    }
}

TEST_F(ModelPackDownloadTest, CorePackInstallsThenRerunsFromCache)
{
    serve("core", "ppocrv4");
    // A damaged installed recogniser is fetched again.
    writeAll(file("ppocr_rec.onnx"), "damaged");
    // The folder is given with spaces around it. They must be trimmed, or the files would not end
    // up where the checks look for them.
    OcrModelDialog dialog(QStringLiteral("  %1  ").arg(folder));
    EXPECT_EQ(Access::downloadText(dialog), "Download & Verify Model Pack");
    run(dialog, "core");

    const QHash<QString, QByteArray> bytes = fixtureFiles();
    for (const char* name : {"ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"})
        EXPECT_EQ(readAll(file(name)), bytes.value(name)) << name;
    // One request per file, the recogniser included: its damaged copy was present but did not
    // count as installed.
    EXPECT_EQ(server->requests().size(), 3);
    EXPECT_EQ(prompts.asked().last().title, "Neural ICR Models Ready");
    EXPECT_EQ(Access::progressText(dialog),
              "All Neural ICR models downloaded and SHA-256 verified.");
    EXPECT_EQ(Access::stagesText(dialog),
              "Stage 1 Detector (PP-OCRv4): OK  |  Stage 2 Recognizer: OK  |  Stage 3 "
              "Handwriting (TrOCR): Not Installed");
    EXPECT_EQ(Access::downloadText(dialog), "Re-verify / Update Model Pack");
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(QFile::exists(file("hw_trocr.ini")));

    const QStringList manifest = QString::fromUtf8(readAll(file("icr_models.ini"))).split('\n');
    const int licenses = manifest.indexOf("[licenses]");
    const int digests = manifest.indexOf("[sha256]");
    EXPECT_EQ(manifest.mid(0, 5),
              QStringList({"[pack]", "name=Tessivo Offline Neural ICR", "pack_version=1",
                           "pack=core", "recognizer=ppocrv4"}));
    // The lines strictly between the two headings are the licence entries, two for this pack.
    EXPECT_EQ(digests - licenses - 1, 2);
    const QList<Tessivo::ModelPackFile> files = Access::files(dialog);
    QStringList expectedDigests;
    // The manifest must list the digests in the order of the dialog's own file table, and nothing
    // after them.
    for (const Tessivo::ModelPackFile& f : files)
        expectedDigests << f.fileName + "=" + f.expectedSha256;
    expectedDigests << QString();  // the text ends with a line feed
    EXPECT_EQ(manifest.mid(digests + 1), expectedDigests);

    // The same dialog runs again on the installed files, so the request count has to stay at 3.
    run(dialog, "core");
    EXPECT_EQ(server->requests().size(), 3) << "a verified pack is not fetched again";
    EXPECT_EQ(prompts.asked().last().title, "Neural ICR Models Ready");
    EXPECT_TRUE(QFile::exists(file("icr_models.ini")));
}

TEST_F(ModelPackDownloadTest, FullPackConvertsTheTokenizer)
{
    serve("full", "ppocrv4");
    OcrModelDialog dialog(folder);
    run(dialog, "full");

    EXPECT_EQ(server->requests().size(), 6) << Access::progressText(dialog).toStdString();
    // The tokenizer is downloaded as a source for the vocabulary file and does not stay in the
    // folder.
    EXPECT_FALSE(QFile::exists(file("_trocr_tokenizer.json")));
    // One token per line in vocabulary order, with the scores dropped. The line feed inside
    // "line\nbreak" becomes a space; kept as it was, it would split one token into two lines and
    // shift the position of those after it.
    EXPECT_EQ(readAll(file("hw_trocr_vocab.txt")),
              QByteArray("<s>\n<pad>\n</s>\n\u2581the\nline break\n"));
    EXPECT_TRUE(readAll(file("hw_trocr.ini")).startsWith("[trocr]\nimage_size=384\n"));
    EXPECT_TRUE(Access::stagesText(dialog).endsWith("Stage 3 Handwriting (TrOCR): OK"));
    const QStringList manifest = QString::fromUtf8(readAll(file("icr_models.ini"))).split('\n');
    const int licenses = manifest.indexOf("[licenses]");
    const int digests = manifest.indexOf("[sha256]");
    EXPECT_EQ(digests - licenses - 1, 3);
    // The text ends with a line feed, so splitting leaves an empty last element. Taking away that
    // element and the lines up to the heading leaves 5 entries: six downloaded files less the
    // tokenizer.
    EXPECT_EQ(manifest.size() - digests - 2, 5);
    EXPECT_FALSE(manifest.join('\n').contains("_trocr_tokenizer.json"));
}

TEST_F(ModelPackDownloadTest, ServerQuirksStillInstall)
{
    const QByteArray detector = fixtureFiles().value("ppocr_det.onnx");
    struct Row {
        const char* name;
        HttpAnswer answer;
    };
    const Row rows[] = {
        {"no content length", {200, detector, false, false, {}}},
        {"redirect", {302, {}, true, false, "/elsewhere/detector"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, because files installed by the row before would be verified
        // and not fetched again.
        folder = QString::fromStdString(make_temp_dir(row.name).string());
        serve("core", "ppocrv4");
        // Replaces the good answer that serve() has just registered for the detector, so this has
        // to come after it.
        server->answer(pathOf(Tessivo::modelPackFiles("core", "ppocrv4").at(0)), row.answer);
        // The target of the redirect row; the other row does not ask for it.
        server->answer("/elsewhere/detector", {200, detector, true, false, {}});
        OcrModelDialog dialog(folder);
        run(dialog, "core");
        EXPECT_EQ(prompts.asked().last().title, "Neural ICR Models Ready");
        EXPECT_EQ(readAll(file("ppocr_det.onnx")), detector);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(ModelPackDownloadTest, AFailedRunLeavesEveryRowItsFullHeight)
{
    serve("core", "ppocrv4");
    server->answer(pathOf(Tessivo::modelPackFiles("core", "ppocrv4").at(0)),
                   {404, "gone", true, false, {}});
    OcrModelDialog dialog(folder);
    // The dialog is shown because the heights compared below come from a layout on screen.
    dialog.show();
    run(dialog, "core");
    ASSERT_TRUE(Access::progressText(dialog).startsWith("Download failed for ppocr_det.onnx"));
    QCoreApplication::processEvents();  // the window system's resize, as the event loop would

    for (QComboBox* combo : {Access::packCombo(dialog), Access::recognizerCombo(dialog)})
        EXPECT_GE(combo->height(), combo->sizeHint().height())
            << combo->currentText().toStdString();
    // Starts at the first label so that the pointer is set, then moves to the label that shows the
    // progress text.
    QLabel* progress = dialog.findChild<QLabel*>();
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == Access::progressText(dialog)) progress = label;
    // A wrapped label needs more height the narrower it is, so the needed height is asked for at
    // the width it has now.
    EXPECT_GE(progress->height(), progress->heightForWidth(progress->width()));
}

TEST_F(ModelPackDownloadTest, FailedFileKeepsTheInstalledOneAndLeavesNoPartialFile)
{
    const QByteArray detector = fixtureFiles().value("ppocr_det.onnx");
    QByteArray tampered = detector;
    // One byte is changed and the length stays the same, so the size gives nothing away and the
    // digest has to catch it.
    tampered[3] = 'X';
    struct Row {
        const char* name;
        HttpAnswer answer;
        bool refused;
        int timeoutMs;
        bool cancel;
        const char* message;  // start of the progress text
    };
    // The two rows with "extra" send 5 bytes too many. In one the content length already announces
    // them; in the other the excess shows while the body is read. In the stalled and cancelled
    // rows the body does not complete, so the download cannot finish before the time limit or the
    // cancel.
    const Row rows[] = {
        {"digest mismatch",
         {200, tampered, true, false, {}},
         false,
         0,
         false,
         "SHA-256 mismatch for ppocr_det.onnx.\nExpected: "},
        {"not found",
         {404, "gone", true, false, {}},
         false,
         0,
         false,
         "Download failed for ppocr_det.onnx: "},
        {"connection refused", {}, true, 0, false, "Download failed for ppocr_det.onnx: "},
        {"announced too long",
         {200, detector + "extra", true, false, {}},
         false,
         0,
         false,
         "Download failed for ppocr_det.onnx: the server sent more than the expected"},
        {"body too long without length",
         {200, detector + "extra", false, false, {}},
         false,
         0,
         false,
         "Download failed for ppocr_det.onnx: the server sent more than the expected"},
        {"stalled body",
         {200, detector, true, true, {}},
         false,
         200,
         false,
         "Download failed for ppocr_det.onnx: no data received for 0.2 seconds."},
        {"cancelled", {200, detector, true, true, {}}, false, 0, true, "Download canceled."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        folder = QString::fromStdString(make_temp_dir(row.name).string());
        // Set before serve(), which takes its paths from the table in force. In the refused row
        // the downloads go to an address that takes no connection, so the server's answers are not
        // used.
        useBase(row.refused ? refusingBase() : server->base(), row.timeoutMs);
        serve("core", "ppocrv4");
        const QString detectorPath = pathOf(Tessivo::modelPackFiles("core", "ppocrv4").at(0));
        server->answer(detectorPath, row.answer);
        // These bytes do not match the expected digest, so the file is fetched and not taken as
        // installed. Finding them unchanged afterwards shows that the failed download did not
        // replace the file.
        writeAll(file("ppocr_det.onnx"), "installed detector");

        OcrModelDialog dialog(folder);
        // The record runs across the rows, so the checks below look at how many boxes this row
        // added.
        const qsizetype boxes = prompts.asked().size();
        Access::choose(dialog, "core", "ppocrv4");
        if (!row.cancel) prompts.answer("Ok");
        Access::download(dialog);
        if (row.cancel) {
            const qsizetype asked = server->requests().size();
            // Waits until a request has reached the server, so that the cancel meets a transfer
            // under way and not one that has yet to start.
            pumpUntil([&] { return server->requests().size() > asked; });
            Access::cancel(dialog);
        }
        pumpUntil([&] { return Access::idle(dialog); });

        EXPECT_TRUE(Access::progressText(dialog).startsWith(row.message))
            << Access::progressText(dialog).toStdString();
        EXPECT_EQ(readAll(file("ppocr_det.onnx")), "installed detector");
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        // The manifest describes an installed pack, so a run in which one file failed must not
        // write it.
        EXPECT_FALSE(QFile::exists(file("icr_models.ini")));
        if (row.cancel) {
            EXPECT_EQ(prompts.asked().size(), boxes) << "a cancel shows no box";
        } else {
            ASSERT_EQ(prompts.asked().size(), boxes + 1);
            EXPECT_EQ(prompts.asked().last().title, "Model Download Failed");
        }
    }
}

}  // namespace
}  // namespace TessivoTest
