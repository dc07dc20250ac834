// Extractors: every match in order, the first of each kept, one per line.

function extractor(matches: (text: string) => Iterable<string>, none: string) {
  return (text: string): string => {
    const found = new Set<string>();
    for (const match of matches(text)) found.add(match);
    return found.size === 0 ? none : [...found].join("\n");
  };
}

const regexMatches = (pattern: RegExp) => (text: string) =>
  Array.from(text.matchAll(pattern), (m) => m[0]);

const isLocal = (c: number) =>
  (c >= 0x61 && c <= 0x7a) ||
  (c >= 0x41 && c <= 0x5a) ||
  (c >= 0x30 && c <= 0x39) ||
  c === 0x2e ||
  c === 0x5f ||
  c === 0x25 ||
  c === 0x2b ||
  c === 0x2d; // . _ % + -
const isDomain = (c: number) =>
  (c >= 0x61 && c <= 0x7a) ||
  (c >= 0x41 && c <= 0x5a) ||
  (c >= 0x30 && c <= 0x39) ||
  c === 0x2e ||
  c === 0x2d; // . -
const isLetter = (c: number) => (c >= 0x61 && c <= 0x7a) || (c >= 0x41 && c <= 0x5a);

/**
 * The matches of /[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}/g, found around each
 * "@" instead of by backtracking, which takes quadratic time on a long run of
 * letters without one. Neither run can hold an "@", so a match is the local run
 * right before an "@" (from where the last match ended) and the longest domain
 * after it that ends in a dot and two or more letters.
 */
export function* emailMatches(text: string): Generator<string> {
  let from = 0;
  for (let at = text.indexOf("@"); at !== -1;) {
    let start = at;
    while (start > from && isLocal(text.charCodeAt(start - 1))) start--;
    let end = -1;
    if (start < at) {
      let domainEnd = at + 1;
      while (domainEnd < text.length && isDomain(text.charCodeAt(domainEnd))) domainEnd++;
      for (let dot = domainEnd - 1; dot > at + 1; dot--) {
        if (
          text.charCodeAt(dot) === 0x2e &&
          isLetter(text.charCodeAt(dot + 1)) &&
          isLetter(text.charCodeAt(dot + 2))
        ) {
          end = dot + 3;
          while (end < text.length && isLetter(text.charCodeAt(end))) end++;
          break;
        }
      }
    }
    if (end === -1) {
      at = text.indexOf("@", at + 1);
    } else {
      yield text.slice(start, end);
      from = end;
      at = text.indexOf("@", end);
    }
  }
}

export const extractEmails = extractor(emailMatches, "(no emails found)");
export const extractUrls = extractor(
  regexMatches(/https?:\/\/[^\s<>"{}|\\^`[\]]+/g),
  "(no URLs found)",
);
export const extractPhoneNumbers = extractor(
  regexMatches(
    /[+]?[(]?[0-9]{1,3}[)]?[-\s.]?[(]?[0-9]{1,4}[)]?[-\s.]?[0-9]{1,4}[-\s.]?[0-9]{1,9}/g,
  ),
  "(no phone numbers found)",
);
export const extractIPs = extractor(
  regexMatches(/\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\b/g),
  "(no IP addresses found)",
);
