/*
 * Vorin level files (.89y) in Tiled.
 *
 * Opening a level runs `vorin-level to-tmx` on it, with the graphics of the
 * level's own folder, and reads the map that comes out; saving writes the map
 * as TMX and runs `vorin-level from-tmx` onto the level file, so every check of
 * the editor's save applies and a refused save leaves the old file as it was.
 * Both go through a private temporary folder that is removed afterwards; the
 * tileset pictures stay in vorin-level's cache folder for as long as Tiled
 * shows the map. vorin-level is the one on PATH, or the one VORIN_LEVEL names.
 *
 * Turn it on with `vorin-level enable-tiled`, which links this file into
 * Tiled's extensions folder.
 */
(function () {
    "use strict";

    const kFormat = "Vorin level";
    const kInstallHint = "install the vorin-pc-editor package (it puts vorin-level on PATH), " +
        "or set VORIN_LEVEL to the vorin-level program";

    function program() {
        const named = new Process().getEnv("VORIN_LEVEL");
        return named !== "" ? named : "vorin-level";
    }

    // Runs the program with an argument list, never through a shell: no name
    // the designer types can turn into a command.
    function run(file, args) {
        const p = new Process();
        let code;
        try {
            code = p.exec(file, args, false);
        } catch (e) {
            return { started: false, reason: String(e.message || e) };
        }
        if (code < 0) return { started: false, reason: "it did not start" };
        return { started: true, code: code, out: p.readStdOut(), err: p.readStdErr() };
    }

    function notRunnable(file, reason) {
        const where = file === "vorin-level" ? "on PATH" : "where VORIN_LEVEL points";
        return "Could not run vorin-level " + where + " (" + reason + "): " + kInstallHint + ".";
    }

    // vorin-level's own message, as it printed it, or a word on why there is none.
    function refusal(result) {
        const text = result.err.trim();
        return text !== "" ? text : "vorin-level stopped with status " + result.code;
    }

    // A folder only this user can enter (mktemp makes it 0700, under an
    // unpredictable name, in TMPDIR or /tmp).
    function makeTempFolder() {
        const made = run("mktemp", ["-d", "-t", "vorin-level-tiled.XXXXXXXXXX"]);
        const folder = made.started && made.code === 0 ? made.out.trim() : "";
        if (folder === "" || !File.exists(folder))
            throw new Error("Could not make a temporary folder: " +
                (made.started ? refusal(made) : made.reason));
        return folder;
    }

    function removeTempFolder(folder) {
        const entries = File.directoryEntries(folder,
            File.Files | File.Dirs | File.Hidden | File.System | File.NoDotAndDotDot);
        for (const name of entries) File.remove(FileInfo.joinPaths(folder, name));
        File.remove(folder);
    }

    function inTempFolder(work) {
        const folder = makeTempFolder();
        try {
            return work(FileInfo.joinPaths(folder, "level.tmx"));
        } finally {
            removeTempFolder(folder);
        }
    }

    // Runs vorin-level; gives "" or the message that says why it refused.
    function vorinLevel(args) {
        const file = program();
        const result = run(file, args);
        if (!result.started) return notRunnable(file, result.reason);
        if (result.err.trim() !== "" && result.code === 0) console.warn(result.err.trim());
        return result.code === 0 ? "" : refusal(result);
    }

    function read(fileName) {
        return inTempFolder(function (map) {
            // "--" ends the options: a level named "-o.89y" is a file, not an option.
            const failed = vorinLevel(["to-tmx", "--tileset-cache",
                "--graphics=" + FileInfo.path(fileName), "--output=" + map, "--", fileName]);
            if (failed !== "") throw new Error(failed);
            return tiled.mapFormat("tmx").read(map);
        });
    }

    // Tiled shows the returned message and keeps the map open; on its command
    // line it says only that the export failed, so the message is printed too.
    function write(map, fileName) {
        let failed;
        try {
            failed = inTempFolder(function (tmx) {
                const written = tiled.mapFormat("tmx").write(map, tmx);
                if (written) return "The map could not be written for vorin-level: " + written;
                const failed = vorinLevel(["from-tmx", "--only-level", "--output=" + fileName,
                    "--", tmx]);
                // The temporary map's name means nothing to the designer.
                return failed.split(" \"" + tmx + "\"").join("");
            });
        } catch (e) {
            failed = String(e.message || e);
        }
        if (failed !== "") console.error(failed);
        return failed;
    }

    tiled.registerMapFormat("vorin", {
        name: kFormat,
        extension: "89y",
        read: read,
        write: write,
    });
})();
