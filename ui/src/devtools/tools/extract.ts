// Extractors: every match in order, the first of each kept, one per line.

function extractor(pattern: RegExp, none: string) {
  return (text: string): string => {
    const found = new Set<string>();
    for (const match of text.matchAll(pattern)) found.add(match[0]);
    return found.size === 0 ? none : [...found].join("\n");
  };
}

export const extractEmails = extractor(
  /[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}/g,
  "(no emails found)",
);
export const extractUrls = extractor(/https?:\/\/[^\s<>"{}|\\^`[\]]+/g, "(no URLs found)");
export const extractPhoneNumbers = extractor(
  /[+]?[(]?[0-9]{1,3}[)]?[-\s.]?[(]?[0-9]{1,4}[)]?[-\s.]?[0-9]{1,4}[-\s.]?[0-9]{1,9}/g,
  "(no phone numbers found)",
);
export const extractIPs = extractor(
  /\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\b/g,
  "(no IP addresses found)",
);
