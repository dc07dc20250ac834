// The install and the Debian package, for real: `make install`'s layout in a
// DESTDIR with its desktop entry, metainfo, man page and completion checked by
// the desktop's own tools, then the package built, checked by lintian,
// installed with dpkg, started from /usr/bin under Xvfb, and removed again.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import {
  existsSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { APP_BINARY, startApp } from "../support/app.mjs";

const BUILD = path.dirname(APP_BINARY);
const ID = "com.quillory.Quillory";

// Runs a program; resolves to {code, stdout, stderr} (never rejects).
function sh(command, args, options = {}) {
  return new Promise((resolve) => {
    execFile(
      command,
      args,
      { timeout: 120_000, maxBuffer: 16 << 20, ...options },
      (error, stdout, stderr) => {
        resolve({
          code: error ? (typeof error.code === "number" ? error.code : -1) : 0,
          stdout,
          stderr,
        });
      },
    );
  });
}

async function ok(command, args, options) {
  const outcome = await sh(command, args, options);
  assert.equal(outcome.code, 0, `${command} ${args.join(" ")}\n${outcome.stdout}${outcome.stderr}`);
  return outcome.stdout;
}

function filesUnder(root) {
  const found = [];
  const visit = (dir) => {
    for (const name of readdirSync(dir)) {
      const full = path.join(dir, name);
      if (statSync(full).isDirectory()) visit(full);
      else found.push(path.relative(root, full));
    }
  };
  visit(root);
  return found.sort();
}

const ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];
const expectedFiles = (prefix) =>
  [
    "bin/quillory",
    "lib/quillory/app/quillory-app.so",
    `share/applications/${ID}.desktop`,
    "share/bash-completion/completions/quillory",
    `share/dbus-1/services/${ID}.service`,
    "share/doc/quillory/changelog.gz",
    "share/doc/quillory/copyright",
    ...ICON_SIZES.map((s) => `share/icons/hicolor/${s}x${s}/apps/${ID}.png`),
    `share/icons/hicolor/scalable/apps/${ID}.svg`,
    "share/man/man1/quillory.1.gz",
    `share/metainfo/${ID}.metainfo.xml`,
  ]
    .map((f) => path.join(prefix, f))
    .sort();

// The verbs `quillory --help` names (the first word after "quillory ").
async function usageVerbs() {
  const usage = await ok(APP_BINARY, ["--help"]);
  return [...new Set([...usage.matchAll(/^ {2}quillory ([a-z-]+)/gm)].map((m) => m[1]))];
}

describe("make install into a DESTDIR", () => {
  const destdir = mkdtempSync(path.join(tmpdir(), "quillory-destdir-"));
  const prefix = "/usr/local";
  const root = path.join(destdir, prefix);
  const manifest = path.join(BUILD, "install_manifest.txt");
  // The build's own manifest (of a real `make install`) is put back afterwards.
  const kept = existsSync(manifest) ? readFileSync(manifest) : null;
  const env = { ...process.env, DESTDIR: destdir };
  before(async () => {
    await ok("cmake", ["--build", BUILD, "--target", "install_data"]);
    await ok("cmake", ["--install", BUILD, "--prefix", prefix], { env });
  });
  after(() => {
    if (kept) writeFileSync(manifest, kept);
    else rmSync(manifest, { force: true });
    rmSync(destdir, { recursive: true, force: true });
  });

  test("writes the executable, the module and the desktop's files, and nothing else", () => {
    assert.deepEqual(filesUnder(destdir), expectedFiles(prefix.slice(1)));
  });

  test("the entry and the service start the installed executable; the desktop's validators pass them", async () => {
    const entry = readFileSync(path.join(root, `share/applications/${ID}.desktop`), "utf8");
    for (const line of [
      `Exec=${prefix}/bin/quillory`,
      `Icon=${ID}`,
      "Categories=Utility;",
      "DBusActivatable=true",
      "StartupWMClass=quillory",
    ]) {
      assert.ok(entry.split("\n").includes(line), `${line} in\n${entry}`);
    }
    const service = readFileSync(path.join(root, `share/dbus-1/services/${ID}.service`), "utf8");
    assert.match(service, new RegExp(`^Name=${ID}$`, "m"));
    assert.match(service, new RegExp(`^Exec=${prefix}/bin/quillory --gapplication-service$`, "m"));

    const validated = await sh("desktop-file-validate", [
      path.join(root, `share/applications/${ID}.desktop`),
    ]);
    assert.deepEqual([validated.code, validated.stdout + validated.stderr], [0, ""]);
    const metainfo = path.join(root, `share/metainfo/${ID}.metainfo.xml`);
    const checked = await sh("appstreamcli", ["validate", "--no-net", "--explain", metainfo]);
    assert.equal(checked.code, 0, checked.stdout + checked.stderr);
    assert.doesNotMatch(checked.stdout, /^E:|^W:/m, checked.stdout);
  });

  test("one version: the executable, the metainfo, the man page and the changelog agree", async () => {
    const version = (await ok(path.join(root, "bin/quillory"), ["--version"])).trim();
    assert.match(version, /^quillory \d+\.\d+\.\d+$/);
    const number = version.split(" ")[1];
    const metainfo = readFileSync(path.join(root, `share/metainfo/${ID}.metainfo.xml`), "utf8");
    assert.match(
      metainfo,
      new RegExp(`<release version="${number.replaceAll(".", "\\.")}" date="\\d{4}-\\d\\d-\\d\\d"`),
    );
    const changelog = await ok("zcat", [path.join(root, "share/doc/quillory/changelog.gz")]);
    assert.match(changelog, new RegExp(`^quillory \\(${number.replaceAll(".", "\\.")}\\)`));
    const man = await ok("man", ["-l", path.join(root, "share/man/man1/quillory.1.gz")], {
      env: { ...process.env, MANWIDTH: "80", MAN_KEEP_FORMATTING: "" },
    });
    assert.match(man, new RegExp(`Quillory ${number.replaceAll(".", "\\.")}`));
  });

  test("the man page renders and names every verb of the usage, the files and the environment", async () => {
    const rendered = await sh("man", ["-l", path.join(root, "share/man/man1/quillory.1.gz")], {
      env: { ...process.env, MANWIDTH: "80" },
    });
    assert.equal(rendered.code, 0, rendered.stderr);
    assert.equal(rendered.stderr, "");
    const text = rendered.stdout;
    for (const verb of await usageVerbs()) {
      assert.match(text, new RegExp(`^ {7}${verb}\\b`, "m"), `the man page describes ${verb}`);
    }
    for (const heading of ["FILES", "ENVIRONMENT", "EXIT STATUS"])
      assert.match(text, new RegExp(`^${heading}$`, "m"));
    assert.match(text, /autostart\/quillory\.desktop/);
    assert.match(text, /DBUS_SESSION_BUS_ADDRESS/);
  });

  test("bash completes the verbs and the transformations' names", async () => {
    const completion = path.join(root, "share/bash-completion/completions/quillory");
    const complete = async (...words) => {
      const script = `source '${completion}'; COMP_WORDS=(${words.map((w) => `'${w}'`).join(" ")}); COMP_CWORD=${
        words.length - 1
      }; _quillory; printf '%s\\n' "\${COMPREPLY[@]}"`;
      return (await ok("bash", ["-c", script])).trim().split("\n").sort();
    };
    assert.deepEqual(await complete(APP_BINARY, "to"), ["toggle"]);
    assert.deepEqual(await complete(APP_BINARY, "h"), ["help", "hide", "history"]);
    assert.deepEqual(await complete(APP_BINARY, "transform", "format_j"), ["format_json"]);
    assert.deepEqual(await complete(APP_BINARY, "history", "--"), ["--json"]);
  });

  test("make uninstall removes everything the install wrote", async () => {
    await ok("cmake", ["--build", BUILD, "--target", "uninstall"], { env });
    assert.deepEqual(filesUnder(destdir), []);
    for (const folder of ["lib/quillory", "share/doc/quillory"]) {
      assert.ok(!existsSync(path.join(root, folder)), `${folder} is left`);
    }
  });
});

// dpkg -i changes the machine: only as root, and never over an installed quillory.
const installedAlready = (
  await sh("dpkg-query", ["-W", "-f=${Status}", "quillory"])
).stdout.includes("installed");
const canInstall = process.getuid?.() === 0 && !installedAlready;

describe("make deb", () => {
  const out = mkdtempSync(path.join(tmpdir(), "quillory-deb-"));
  let deb;
  before(async () => {
    await ok("cmake", ["--build", BUILD, "--target", "install_data"]);
    await ok("cpack", ["-G", "DEB", "-B", out, "--config", path.join(BUILD, "CPackConfig.cmake")], {
      cwd: BUILD,
    });
    const version = (await ok(APP_BINARY, ["--version"])).trim().split(" ")[1];
    deb = path.join(out, `quillory_${version}_amd64.deb`);
  });
  after(async () => {
    if (canInstall) await sh("dpkg", ["-r", "quillory"]);
    rmSync(out, { recursive: true, force: true });
  });

  test("builds a package with the libraries' packages as dependencies, which lintian passes", async () => {
    assert.ok(existsSync(deb), `${deb} was not built`);
    const control = await ok("dpkg-deb", ["-f", deb]);
    assert.match(control, /^Depends: .*libwebkit2gtk-4\.1-0.*$/m);
    assert.match(control, /^Depends: .*libgtk-3-0.*$/m);
    const contents = await ok("dpkg-deb", ["-c", deb]);
    const paths = [...contents.matchAll(/ \.(\/\S*[^/\s])$/gm)].map((m) => m[1].slice(1)).sort();
    const expected = expectedFiles("usr");
    assert.deepEqual(
      {
        extra: paths.filter((p) => !expected.includes(p)),
        missing: expected.filter((p) => !paths.includes(p)),
      },
      { extra: [], missing: [] },
    );
    const lint = await sh("lintian", ["--fail-on", "error", deb]);
    assert.equal(lint.code, 0, lint.stdout + lint.stderr);
    assert.doesNotMatch(lint.stdout, /^E: /m, lint.stdout);
  });

  test(
    "installs with dpkg, starts from /usr/bin under Xvfb, and is removed",
    { skip: !canInstall && "needs root and no installed quillory" },
    async () => {
      await ok("dpkg", ["-i", deb]);
      assert.match(await ok("/usr/bin/quillory", ["--version"]), /^quillory \d+\.\d+\.\d+\n$/);
      const app = await startApp({ binary: "/usr/bin/quillory" });
      try {
        const maps = readFileSync(`/proc/${app.pid}/maps`, "utf8");
        assert.match(maps, /\/usr\/lib\/quillory\/app\/quillory-app\.so/);
      } finally {
        await app.stop();
      }
      await ok("dpkg", ["-r", "quillory"]);
      assert.ok(!existsSync("/usr/bin/quillory"));
      assert.ok(!existsSync("/usr/lib/quillory"));
    },
  );
});
