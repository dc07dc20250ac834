import { useEffect, useRef, useState, type DragEvent } from "react";
import {
  Check,
  CircleAlert,
  Copy,
  Eye,
  EyeOff,
  Image as ImageIcon,
  Info,
  LoaderCircle,
  Palette,
  QrCode,
  Upload,
  type LucideIcon,
} from "lucide-react";
import { clipboard, commands, type DetectionResult } from "../lib/native";
import { ToolHeader } from "../lib/controls/ToolHeader";
import { displayContent } from "../stores/entries";
import {
  fileImageFacts,
  type ColorRecord,
  type ImageFact,
  type PictureReading,
} from "./imageAnalysis";
import { createImageRunner, type PictureJob } from "./imageRunner";
import { Superseded, type WorkerRunner } from "../lib/workerRunner";
import { LongWorkNote, useShownAfter } from "../lib/controls/LongWork";

type Tab = "colors" | "qr" | "info";
const TABS: readonly { id: Tab; label: string; icon: LucideIcon }[] = [
  { id: "colors", label: "Colors", icon: Palette },
  { id: "qr", label: "QR Code", icon: QrCode },
  { id: "info", label: "Info", icon: Info },
];

export const COPIED_MS = 2000;
export const NOT_AN_IMAGE = "This file could not be read as an image";
export const CANCELLED = "Reading the image was cancelled";
interface Analysis {
  facts: ImageFact[];
  colors: ColorRecord[];
  qr: string;
}

/** The drawer's image tools: colours, facts and the QR code of a picked picture, never kept. */
export function ImageTools() {
  const [tab, setTab] = useState<Tab>("colors");
  // The picture as shown: an object URL of its small copy (or of the file itself).
  const [image, setImage] = useState<string | null>(null);
  const [analysis, setAnalysis] = useState<Analysis | null>(null);
  const [qrDetection, setQrDetection] = useState<DetectionResult | null>(null);
  const [revealed, setRevealed] = useState(false);
  const [analysing, setAnalysing] = useState(false);
  const longAnalysis = useShownAfter(analysing);
  const [error, setError] = useState("");
  const [copied, setCopied] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // Only the latest picture's analysis may land.
  const generation = useRef(0);

  const runner = useRef<WorkerRunner<PictureJob, PictureReading> | null>(null);
  useEffect(
    () => () => {
      clearTimeout(timer.current);
      runner.current?.dispose();
      runner.current = null;
    },
    [],
  );
  useEffect(() => () => void (image && URL.revokeObjectURL(image)), [image]);

  function cancel() {
    generation.current++;
    runner.current?.dispose();
    setAnalysing(false);
    setError(CANCELLED);
  }

  async function pick(file: File) {
    const mine = ++generation.current;
    setAnalysing(true);
    setError("");
    setAnalysis(null);
    setQrDetection(null);
    setRevealed(false);
    setImage(null);
    try {
      // The whole file is decoded in the worker only: the page shows a small copy.
      runner.current ??= createImageRunner();
      const reading = await runner.current.run({ file, failure: NOT_AN_IMAGE });
      if (mine !== generation.current) return;
      // A decoded picture leaves much garbage in the worker: it goes with the worker.
      runner.current.dispose();
      runner.current = null;
      setImage(URL.createObjectURL(reading.thumbnail ?? file));
      const result: Analysis = {
        facts: fileImageFacts(reading.width, reading.height, file.type, file.size),
        colors: reading.colors,
        qr: reading.qr,
      };
      let detection: DetectionResult | null = null;
      if (result.qr) detection = await commands.detectContent(result.qr).catch(() => null);
      if (mine !== generation.current) return;
      setAnalysis(result);
      setQrDetection(detection);
    } catch (e) {
      if (e instanceof Superseded || mine !== generation.current) return;
      setImage(null);
      setError(NOT_AN_IMAGE);
    } finally {
      if (mine === generation.current) setAnalysing(false);
      if (input.current) input.current.value = "";
    }
  }

  async function copy(text: string, which: string) {
    try {
      await clipboard.writeText(text);
    } catch {
      return;
    }
    clearTimeout(timer.current);
    setCopied(which);
    timer.current = setTimeout(() => setCopied(null), COPIED_MS);
  }

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) void pick(file);
  };
  const allowDrop = (event: DragEvent) => event.preventDefault();

  const colors = analysis?.colors ?? [];
  const facts = analysis?.facts ?? [];
  const qr = analysis?.qr ?? "";
  const qrShown = qr
    ? displayContent(
        {
          content: qr,
          preview: qr,
          isSecret: qrDetection?.isSecret === true,
          metadata: qrDetection?.isSecret
            ? {
                secret: {
                  type: qrDetection.secretType ?? "",
                  maskedContent: qrDetection.maskedContent ?? "",
                },
              }
            : undefined,
        },
        revealed,
      )
    : "";
  const CopyMark = ({ which }: { which: string }) =>
    copied === which ? (
      <Check className="size-4 text-green-500" aria-hidden />
    ) : (
      <Copy className="size-4" aria-hidden />
    );

  return (
    <div className="flex h-full flex-col overflow-y-auto" data-testid="image-panel">
      <ToolHeader
        icon={ImageIcon}
        accent="from-pink-500 to-rose-600"
        title="Image Tools"
        subtitle="Extract colors, read QR codes, analyze images"
      />

      <div className="space-y-3 p-4">
        <input
          ref={input}
          type="file"
          accept="image/*"
          className="hidden"
          data-testid="image-input"
          onChange={(e) => {
            const file = e.target.files?.[0];
            if (file) void pick(file);
          }}
        />
        {image ? (
          <div
            className="group relative h-32 overflow-hidden rounded-lg border"
            onDragOver={allowDrop}
            onDrop={onDrop}
          >
            <img src={image} alt="Uploaded" decoding="async" className="size-full object-cover" />
            <button
              type="button"
              data-testid="image-change"
              className="absolute right-2 bottom-2 rounded-md bg-black/60 px-2 py-1 text-xs text-white opacity-0 group-hover:opacity-100 focus:opacity-100"
              onClick={() => input.current?.click()}
            >
              Change
            </button>
          </div>
        ) : (
          <button
            type="button"
            data-testid="image-drop"
            onClick={() => input.current?.click()}
            onDragOver={allowDrop}
            onDrop={onDrop}
            className="flex w-full flex-col items-center gap-1 rounded-lg border-2 border-dashed p-6 text-center hover:bg-accent"
          >
            <Upload className="size-6 text-muted-foreground" aria-hidden />
            <span className="text-sm">Click or drag an image here</span>
            <span className="text-xs text-muted-foreground">PNG, JPG, GIF, WebP</span>
          </button>
        )}

        {error && (
          <div
            role="alert"
            data-testid="image-error"
            className="flex items-center gap-2 rounded-lg bg-red-500/10 p-2.5 text-sm text-red-700 dark:text-red-300"
          >
            <CircleAlert className="size-4 shrink-0" aria-hidden />
            {error}
          </div>
        )}

        {(image || analysing) && (
          <>
            <div className="flex border-b" role="tablist">
              {TABS.map(({ id, label, icon: Icon }) => (
                <button
                  key={id}
                  type="button"
                  role="tab"
                  aria-selected={tab === id}
                  data-testid={`image-tab-${id}`}
                  onClick={() => setTab(id)}
                  className={`flex flex-1 items-center justify-center gap-1.5 py-2 text-sm ${
                    tab === id ? "border-b-2 border-primary font-medium" : "text-muted-foreground"
                  }`}
                >
                  <Icon className="size-4" aria-hidden />
                  {label}
                </button>
              ))}
            </div>

            {analysing ? (
              <div className="flex justify-center py-6" data-testid="image-analysing">
                {longAnalysis ? (
                  <LongWorkNote
                    testId="image-progress"
                    label="Reading the image…"
                    fraction={null}
                    onCancel={cancel}
                  />
                ) : (
                  <LoaderCircle className="size-6 animate-spin text-muted-foreground" aria-hidden />
                )}
              </div>
            ) : tab === "colors" ? (
              colors.length > 0 ? (
                <div className="space-y-2" data-testid="image-colors">
                  <div className="flex items-center justify-between">
                    <span className="text-sm font-medium">Dominant colors</span>
                    <button
                      type="button"
                      data-testid="image-copy-all"
                      className="flex items-center gap-1 rounded-md px-2 py-1 text-xs hover:bg-accent"
                      onClick={() => void copy(colors.map((c) => c.hex).join("\n"), "all")}
                    >
                      <CopyMark which="all" />
                      Copy All
                    </button>
                  </div>
                  {colors.map((c) => (
                    <div key={c.hex} className="flex items-center gap-3" data-testid="image-color">
                      <div
                        className="size-10 shrink-0 rounded-md border"
                        style={{ backgroundColor: c.hex }}
                      />
                      <div className="min-w-0 flex-1">
                        <div className="text-sm">
                          <span className="font-mono">{c.hex}</span>{" "}
                          <span className="text-xs text-muted-foreground">{c.percentage}%</span>
                        </div>
                        <div className="text-xs text-muted-foreground">{c.rgb}</div>
                      </div>
                      <button
                        type="button"
                        title="Copy HEX"
                        aria-label="Copy HEX"
                        className="rounded-md p-1.5 hover:bg-accent"
                        onClick={() => void copy(c.hex, c.hex)}
                      >
                        <CopyMark which={c.hex} />
                      </button>
                    </div>
                  ))}
                </div>
              ) : (
                <div className="flex flex-col items-center py-6 text-sm text-muted-foreground">
                  <Palette className="mb-2 size-8" aria-hidden />
                  No colors extracted
                </div>
              )
            ) : tab === "qr" ? (
              <div className="flex flex-col items-center gap-2 py-2 text-sm" data-testid="image-qr">
                <QrCode className="size-8 text-muted-foreground" aria-hidden />
                {qr ? (
                  <>
                    <span className="font-medium">QR Code Content:</span>
                    <div
                      className="w-full rounded-md bg-muted p-2 font-mono text-xs break-all"
                      data-testid="image-qr-text"
                    >
                      {qrShown}
                    </div>
                    <div className="flex gap-2">
                      {qrDetection?.isSecret && (
                        <button
                          type="button"
                          data-testid="image-qr-reveal"
                          className="flex items-center gap-1 rounded-md border px-2 py-1 text-xs hover:bg-accent"
                          onClick={() => setRevealed((r) => !r)}
                        >
                          {revealed ? (
                            <EyeOff className="size-4" aria-hidden />
                          ) : (
                            <Eye className="size-4" aria-hidden />
                          )}
                          {revealed ? "Hide" : "Reveal"}
                        </button>
                      )}
                      <button
                        type="button"
                        data-testid="image-qr-copy"
                        className="flex items-center gap-1 rounded-md border px-2 py-1 text-xs hover:bg-accent"
                        onClick={() => void copy(qr, "qr")}
                      >
                        <CopyMark which="qr" />
                        Copy Content
                      </button>
                    </div>
                  </>
                ) : (
                  <>
                    <span className="font-medium">No QR code detected</span>
                    <span className="text-xs text-muted-foreground">
                      Upload an image containing a QR code
                    </span>
                  </>
                )}
              </div>
            ) : facts.length > 0 ? (
              <dl className="space-y-1 text-sm" data-testid="image-info">
                {facts.map((f) => (
                  <div key={f.name} className="flex justify-between">
                    <dt className="text-muted-foreground">{f.name}</dt>
                    <dd className="font-mono">{f.value}</dd>
                  </div>
                ))}
              </dl>
            ) : (
              <div className="flex flex-col items-center py-6 text-sm text-muted-foreground">
                <Eye className="mb-2 size-8" aria-hidden />
                No image info available
              </div>
            )}
          </>
        )}
      </div>
    </div>
  );
}
