// A small Markdown ↔ HTML converter for headings, emphasis, code, links and line breaks.
// Every enclosed text is the shortest possible and stays on one line.

export const markdownToHtml = (text: string): string =>
  text
    .replace(/^### (.*)$/gm, "<h3>$1</h3>")
    .replace(/^## (.*)$/gm, "<h2>$1</h2>")
    .replace(/^# (.*)$/gm, "<h1>$1</h1>")
    .replace(/\*\*(.+?)\*\*/g, "<strong>$1</strong>")
    .replace(/__(.+?)__/g, "<strong>$1</strong>")
    .replace(/\*(.+?)\*/g, "<em>$1</em>")
    .replace(/_(.+?)_/g, "<em>$1</em>")
    .replace(/`(.+?)`/g, "<code>$1</code>")
    .replace(/\[(.+?)\]\((.+?)\)/g, '<a href="$2">$1</a>')
    .replace(/\n/g, "<br>");

export const htmlToMarkdown = (text: string): string =>
  text
    .replace(/<h1>(.*?)<\/h1>/gi, "# $1")
    .replace(/<h2>(.*?)<\/h2>/gi, "## $1")
    .replace(/<h3>(.*?)<\/h3>/gi, "### $1")
    .replace(/<(strong|b)>(.*?)<\/\1>/gi, "**$2**")
    .replace(/<(em|i)>(.*?)<\/\1>/gi, "*$2*")
    .replace(/<code>(.*?)<\/code>/gi, "`$1`")
    .replace(/<a\s[^>]*?href="([^"]*)"[^>]*>(.*?)<\/a>/gi, "[$2]($1)")
    .replace(/<br\s*\/?>/gi, "\n")
    .replace(/<[^>]+>/g, "");
