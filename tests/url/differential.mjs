// Differential test: our URL parser (through url_driver) against Node's URL
// class on a few thousand generated and mutated addresses, fixed seed.
//
//   node differential.mjs <url_driver> <urltestdata.json> [count] [seed]
//
// Every disagreement fails the run unless one of the KNOWN rules below
// explains it; each rule says why the two parsers may differ there.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const [driver, dataFile, countArg, seedArg] = process.argv.slice(2);
if (!driver || !dataFile) {
  console.error('usage: node differential.mjs <url_driver> <urltestdata.json> [count] [seed]');
  process.exit(2);
}
const COUNT = Number(countArg ?? 5000);
let state = Number(seedArg ?? 20240611) >>> 0;

// mulberry32: small, seedable, the same sequence on every machine.
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];
const chance = (p) => random() < p;

// ---- inputs ----------------------------------------------------------------

const schemes = ['http', 'https', 'ws', 'wss', 'ftp', 'file', 'HTTP', 'hTTps', 'foo', 'web+demo', 'mailto',
  'data', 'javascript', 'blob', 'urn', 'a1.b-c+d', 'sc'];
const hosts = ['example.com', 'EXAMPLE.COM', 'a.b.c', 'localhost', 'xn--nxasmq6b.com', 'bücher.de',
  'faß.example', '例え.テスト', 'münchen.de', '127.0.0.1', '0x7f.1', '0177.0.0.1', '2130706433',
  '1.2.3', '256.0.0.1', '4294967295', '4294967296', '0x', '1.2.3.4.', '09.1.1.1', '[::1]', '[0:0:0:0:0:0:0:1]',
  '[2001:db8::ff00:42:8329]', '[::ffff:192.168.0.1]', '[1:2:3:4:5:6:7:8]', '[::]', '[fe80::1%25eth0]',
  'exa%6Dple.com', 'ex%2Eample', '%41.com', 'a..b', '.a.', 'a b', 'a%20b', '', 'user.name', 'xn--',
  'host_with_underscore', 'ＥＸＡＭＰＬＥ．ｃｏｍ', 'a\u3002b', '\u00ad', '☕.example', 'sub.domain.co.uk',
  // IDNA mappings that changed after Unicode 15.0
  'stra\u1E9Ee.de', '\u10A0.ge', '\u04C0.com'];
const words = ['a', 'b', 'path', 'to', 'file.html', '..', '.', '%2e', '%2E%2e', 'C:', 'c|', 'x y', 'ü', '%20',
  '%zz', '%', '~user', "it's", 'a"b', '<x>', '`', '{}', '^', '|', '@', ':', ';', '=', '&', '+', '😀', '%F0%9F'];
const queryParts = ['q=1', 'utm_source=news', 'a=b&c=d', 'x=%20y', 'sp ace', "q='x'", 'k=v#', 'ü=ö', '&&',
  '=', 'a+b=c+d', '%zz', 'json={"a":1}', 'list[]=1&list[]=2', '?nested'];
const fragments = ['top', '', 'a b', 'x#y', '%23', '`tick`', 'ü', '<tag>', '/path?q'];
const tokens = ['/', '\\', ':', '@', '?', '#', '%', '%2e', '%2E', '.', '..', '[', ']', '0', '9', 'x', 'A', '-',
  '+', '~', ' ', '\t', '\n', '\u0000', '\u001f', '\u007f', 'é', 'ß', '≠', '😀', '%41', '%zz', '%00', "'", '"',
  '<', '>', '`', '{', '}', '^', '|', '=', '&', 'xn--', '0x', '::', '1', '255', '256', 'localhost', 'C:', 'C|',
  '\u3002', '\uff0e', '\u200d', '\u00ad', '//', '\\\\', '../', './', ':80', ':0', ':65535', ':65536', ':x'];
const bases = ['http://example.com/a/b/c?q#f', 'https://user:pw@h.example:8080/dir/file', 'file:///C:/dir/file',
  'file://host/share/x', 'foo://authority/p/q', 'foo:/p/q', 'web+demo:/.//x/y', 'mailto:a@b.c',
  'data:text/plain,hi', 'http://[::1]/', 'ws://h/socket', 'sc://ñ/x'];
const realistic = ['https://www.example.com/search?q=url+parser&utm_source=x&utm_medium=y#results',
  'https://shop.example.org:8443/cart/items/42?ref=home&session=abc123',
  'http://user:secret@intranet.local/admin/../users?id=7', 'ftp://ftp.example.net/pub/file.tar.gz',
  'https://münchen.de/straße?ö=ü', 'http://[2001:db8::1]:8080/index.html', 'file:///home/user/doc.txt',
  'mailto:someone@example.com?subject=Hi%20there', 'data:text/html,<h1>Hi</h1>', 'blob:https://e.com/uuid',
  'https://example.com/a/./b/../../c/d/', 'HTTPS://EXAMPLE.COM:443/UPPER/Case?Q=1#F', 'javascript:alert(1)',
  'ws://chat.example.com/socket', 'urn:isbn:9780307476463', 'https://t.co/abc?fbclid=1&gclid=2#x'];

function structured() {
  const scheme = pick(schemes);
  let out = scheme + ':';
  if (chance(0.85)) out += pick(['//', '//', '//', '/', '', '///', '\\\\', '/\\']);
  if (chance(0.2)) out += pick(['user', 'u:p', ':p', 'u@v', 'ü:ö', 'a b', '%40']) + '@';
  out += pick(hosts);
  if (chance(0.25)) out += ':' + pick(['80', '443', '21', '8080', '0', '00080', '65535', '65536', '', 'x1']);
  const segments = Math.floor(random() * 5);
  for (let i = 0; i < segments; i++) out += pick(['/', '/', '\\']) + pick(words);
  if (chance(0.4)) out += '?' + pick(queryParts) + (chance(0.3) ? '&' + pick(queryParts) : '');
  if (chance(0.3)) out += '#' + pick(fragments);
  return out;
}

function mutate(text) {
  const chars = Array.from(text);
  const edits = 1 + Math.floor(random() * 3);
  for (let e = 0; e < edits; e++) {
    const at = Math.floor(random() * (chars.length + 1));
    const kind = random();
    if (kind < 0.5) {
      chars.splice(at, 0, ...Array.from(pick(tokens)));
    } else if (kind < 0.75 && chars.length > 0) {
      chars.splice(at, 1 + Math.floor(random() * 3));
    } else if (chars.length > 0) {
      chars[Math.min(at, chars.length - 1)] = pick(tokens);
    }
  }
  return chars.join('');
}

const corpus = JSON.parse(readFileSync(dataFile, 'utf8'))
  .filter((t) => typeof t === 'object')
  .map((t) => t.input)
  .concat(realistic);

const cases = [];
for (let i = 0; i < COUNT; i++) {
  const mode = random();
  let input;
  let base = null;
  if (mode < 0.3) {
    input = structured();
  } else if (mode < 0.8) {
    input = mutate(pick(corpus));
  } else {
    input = chance(0.5) ? mutate(pick(['../x', './', '?q', '#f', '//h/p', '/abs', 'x:y', 'C|/z', '\\\\s\\p',
      '..\\..', '%2e%2e/a', ''])) : pick(words) + pick(['', '/', '?' + pick(queryParts), '#x']);
    base = pick(bases);
  }
  // Node's URL sees USV strings: lone surrogates would be replaced anyway.
  cases.push({ input: input.toWellFormed(), base });
}

// ---- both parsers ----------------------------------------------------------

const FIELDS = ['href', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname', 'search',
  'hash', 'origin', 'searchParams'];

function nodeParse({ input, base }) {
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    const out = {};
    for (const f of FIELDS) out[f] = f === 'searchParams' ? url.searchParams.toString() : url[f];
    return out;
  } catch {
    return { failure: true };
  }
}

const request = cases.map(({ input, base }) => JSON.stringify(base === null ? input : [input, base])).join('\n') + '\n';
const run = spawnSync(driver, [], { input: request, encoding: 'utf8', maxBuffer: 1 << 30 });
if (run.status !== 0) {
  console.error('url_driver failed:', run.status, run.stderr);
  process.exit(1);
}
const ours = run.stdout.trimEnd().split('\n').map((line) => JSON.parse(line));
if (ours.length !== cases.length) {
  console.error(`url_driver answered ${ours.length} lines for ${cases.length} inputs`);
  process.exit(1);
}

// ---- explained disagreements ------------------------------------------------

const hasNonAscii = (s) => /[^\x00-\x7f]/.test(s);
const sameExcept = (a, b, fields) => FIELDS.every((f) => fields.includes(f) || a[f] === b[f]);

const KNOWN = [
  {
    name: 'caret-in-path',
    reason: 'the current Standard adds "^" to the path percent-encode set; Node 20 (ada 2.9) leaves it raw',
    explains: (c, our, node) => !our.failure && !node.failure && node.pathname.includes('^') &&
      our.pathname === node.pathname.replaceAll('^', '%5E') &&
      our.href === node.href.replace(node.pathname, () => our.pathname) &&
      sameExcept(our, node, ['href', 'pathname']),
  },
  {
    name: 'opaque-path-space',
    reason: 'the current Standard writes a space that ends an opaque path before "?" or "#" as "%20"; ' +
      'Node 20 keeps it (wpt urltestdata expects %20)',
    explains: (c, our, node) => !our.failure && !node.failure && / $/.test(node.pathname) &&
      our.pathname === node.pathname.replace(/ $/, '%20') && sameExcept(our, node, ['href', 'pathname']),
  },
  {
    name: 'ascii-invalid-idna-label',
    reason: 'an ASCII domain is only lower-cased under the current Standard, even with a label ToASCII ' +
      'refuses ("xn--", "xn--a"); Node 20 fails such hosts',
    explains: (c, our, node) => node.failure && !our.failure && !hasNonAscii(our.hostname) &&
      /(^|\.)xn--/i.test(our.hostname),
  },
  {
    name: 'relative-to-opaque-base',
    reason: 'only a fragment ("#...") resolves against a base with an opaque path (mailto:, data:); ' +
      'Node 20 also resolves other inputs that contain a "#"',
    explains: (c, our, node) => c.base !== null && !node.failure &&
      our.failure === 'relative URL with a cannot-be-a-base base' &&
      !/^#/.test(c.input.replace(/^[\x00-\x20]+/, '').replace(/[\t\n\r]/g, '')) &&
      !new URL(c.base).pathname.startsWith('/'),
  },
  {
    name: 'double-dot-leaves-empty-segment',
    reason: 'a ".." that ends the path leaves an empty last segment, so the path is "/"; Node 20 drops ' +
      'it for non-special URLs and writes an empty path',
    explains: (c, our, node) => !our.failure && !node.failure && node.pathname === '' &&
      our.pathname === '/' && sameExcept(our, node, ['href', 'pathname']) &&
      /(^|[/\\])(\.|%2e)(\.|%2e)$/i.test(c.input.split(/[?#]/)[0]),
  },
  {
    name: 'unresolved-dot-segments',
    reason: 'Node 20 keeps a ".." that follows a segment starting with "." ("/foo/.bar/../"); the ' +
      'Standard removes both, which gives our path',
    explains: (c, our, node) => !our.failure && !node.failure && node.pathname.startsWith('/') &&
      removeDotSegments(node.pathname) === our.pathname && sameExcept(our, node, ['href', 'pathname']),
  },
  {
    name: 'long-drive-letter-segment',
    reason: 'in a file URL only a first segment of exactly two code points ("C:") is a drive letter ' +
      'that ".." keeps; Node 20 also keeps longer ones such as "C:a"',
    explains: (c, our, node) => !our.failure && !node.failure && our.protocol === 'file:' &&
      /^\/[A-Za-z][:|][^/]/.test(node.pathname) && !our.pathname.startsWith(node.pathname.slice(0, 4)) &&
      sameExcept(our, node, ['href', 'pathname']),
  },
];

// The path state's handling of "." and ".." segments, over a serialized path.
function removeDotSegments(pathname) {
  const out = [];
  const segments = pathname.slice(1).split('/');
  segments.forEach((segment, i) => {
    const last = i === segments.length - 1;
    if (/^(\.|%2e)(\.|%2e)$/i.test(segment)) {
      out.pop();
      if (last) out.push('');
    } else if (/^(\.|%2e)$/i.test(segment)) {
      if (last) out.push('');
    } else {
      out.push(segment);
    }
  });
  return '/' + out.join('/');
}


let agreed = 0;
const explained = new Map();
const failures = [];
cases.forEach((c, i) => {
  const our = ours[i];
  if (our.base) {  // every base of the list parses in Node
    failures.push({ input: c.input, base: c.base, ours: our });
    return;
  }
  const node = nodeParse(c);
  const ourFail = Boolean(our.failure);
  const same = ourFail === Boolean(node.failure) && (ourFail || FIELDS.every((f) => our[f] === node[f]));
  if (same) {
    agreed++;
    return;
  }
  const rule = KNOWN.find((k) => k.explains(c, our, node));
  if (rule) {
    explained.set(rule.name, (explained.get(rule.name) ?? 0) + 1);
    if (process.env.URL_DIFF_SHOW === rule.name) console.log(JSON.stringify({ input: c.input, base: c.base, ours: our, node }));
    return;
  }
  failures.push({ input: c.input, base: c.base, ours: our, node });
});

console.log(`differential: ${cases.length} inputs (seed ${seedArg ?? 20240611}), ${agreed} agree with Node ${process.version}`);
for (const k of KNOWN) {
  if (explained.has(k.name)) console.log(`  explained ${explained.get(k.name)} by ${k.name}: ${k.reason}`);
}
if (failures.length > 0) {
  console.log(`  ${failures.length} unexplained disagreements:`);
  for (const f of failures.slice(0, 40)) console.log(JSON.stringify(f));
  process.exit(1);
}
