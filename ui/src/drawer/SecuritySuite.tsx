const LINES: [string, string][] = [
  ["Leak Prevention:", "Warns before pasting secrets to risky apps"],
  ["Security Dashboard:", "Monitor all detected secrets"],
  ["Secret Reveal:", "Safely view and copy masked secrets"],
  ["Audit Log:", "Track secret access history"],
];

/** The drawer's static page on the privacy features. */
export default function SecuritySuite() {
  return (
    <div data-testid="security-suite" className="space-y-3 p-4 text-sm">
      <div className="rounded-xl border bg-muted/50 p-4">
        <h3 className="mb-2 font-semibold">Security Suite</h3>
        <ul className="space-y-1.5">
          {LINES.map(([lead, phrase]) => (
            <li key={lead}>
              <strong>{lead}</strong> {phrase}
            </li>
          ))}
        </ul>
      </div>
      <p className="text-muted-foreground">
        Security Suite detects <strong>41 secret patterns</strong> including API keys, tokens,
        passwords, and more.
      </p>
    </div>
  );
}
