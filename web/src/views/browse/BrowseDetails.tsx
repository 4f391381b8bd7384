// One ToneHarbor entry in full, with the ToneHarbor like.
import { DownloadIcon, HeartIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { accountApi } from "../../core/api";
import type { ToneHarborEntry } from "../../core/types";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Separator, Skeleton } from "../../ui/feedback";
import { Sheet, SheetContent, SheetDescription, SheetTitle } from "../../ui/sheet";
import { failureText } from "../library/libraryErrors";
import { CloudPicture, GuitarPlaceholder } from "./CloudPicture";
import { compactNumber } from "./compactNumber";

const LIKE_FAILED = "Could not update like.";

interface BrowseDetailsProps {
  entry: ToneHarborEntry | null;
  signedIn: boolean;
  onClose: () => void;
  onSignIn: () => void;
  onLiked: (id: string, userLiked: boolean, numLikes: number) => void;
}

export function BrowseDetails({ entry, signedIn, onClose, onSignIn, onLiked }: BrowseDetailsProps) {
  const shownDetail = useShownDetail(entry, signedIn, onSignIn, onLiked);
  return (
    <Sheet open={entry !== null} onOpenChange={(open) => !open && onClose()}>
      <SheetContent data-slot="browse-details" className="w-full overflow-y-auto sm:max-w-md" aria-describedby={undefined}>
        {shownDetail && <DetailsBody {...shownDetail} />}
      </SheetContent>
    </Sheet>
  );
}

/** The open entry's detail and like; everything starts over when another entry opens. */
function useShownDetail(entry: ToneHarborEntry | null, signedIn: boolean, onSignIn: () => void, onLiked: BrowseDetailsProps["onLiked"]) {
  const [detail, setDetail] = useState<ToneHarborEntry | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [like, setLike] = useState({ liked: false, count: 0 });
  const [likeError, setLikeError] = useState<string | null>(null);
  const liking = useRef(false);

  useEffect(() => {
    setDetail(null);
    setLoadError(null);
    setLikeError(null);
    if (!entry) return;
    setLike({ liked: entry.userLiked, count: entry.numLikes });
    // An answer that comes after the panel moved on or closed is dropped.
    let current = true;
    accountApi.toneDetail(entry.id).then(
      (answer) => {
        if (!current) return;
        setDetail(answer);
        setLike({ liked: answer.userLiked, count: answer.numLikes });
      },
      (failure) => current && setLoadError(failureText(failure, "Failed to load tone.")),
    );
    return () => {
      current = false;
    };
  }, [entry]);

  if (!entry) return null;
  const shown = detail ?? entry;

  const toggleLike = async () => {
    if (!shown.id || liking.current) return;
    if (!signedIn) return onSignIn();
    liking.current = true;
    setLikeError(null);
    try {
      const answer = await (like.liked ? accountApi.unlikeTone(shown.id) : accountApi.likeTone(shown.id));
      if (!answer.success) {
        setLikeError(LIKE_FAILED);
      } else {
        setLike({ liked: !like.liked, count: answer.numLikes });
        onLiked(shown.id, !like.liked, answer.numLikes);
      }
    } catch (failure) {
      setLikeError(failureText(failure, LIKE_FAILED));
    } finally {
      liking.current = false;
    }
  };

  return { shown, loading: detail === null && loadError === null, creatorThumbUrl: detail?.creatorThumbUrl, loadError, like, likeError, toggleLike };
}

type ShownDetail = NonNullable<ReturnType<typeof useShownDetail>>;

function DetailsBody({ shown, loading, creatorThumbUrl, loadError, like, likeError, toggleLike }: ShownDetail) {
  const creator = shown.creatorName;
  return (
    <div className="flex flex-col gap-4 pb-6">
      <CloudPicture src={shown.imageUrl} alt="" className="aspect-video w-full" placeholder={<GuitarPlaceholder className="aspect-video w-full bg-primary/10" />} />
      <div className="flex flex-col gap-3 px-4">
        <SheetTitle className="text-lg font-semibold">{shown.name}</SheetTitle>
        <SheetDescription className="sr-only">{shown.description?.trim() || "ToneHarbor tone details"}</SheetDescription>
        <div className="flex items-center gap-2 text-sm text-muted-foreground">
          <CloudPicture
            src={creatorThumbUrl}
            alt=""
            className="size-6 rounded-full"
            placeholder={<span className="flex size-6 items-center justify-center rounded-full bg-muted text-xs font-medium">{creator ? creator[0].toUpperCase() : "?"}</span>}
          />
          by {creator ?? "Unknown"}
        </div>
        <div className="flex items-center gap-2">
          <Button variant="outline" size="sm" aria-label={like.liked ? "Unlike tone" : "Like tone"} aria-pressed={like.liked} onClick={() => void toggleLike()}>
            <HeartIcon className={cn(like.liked && "fill-rose-500 text-rose-500")} />
            <span data-slot="like-count">{compactNumber(like.count)}</span>
          </Button>
          <Badge variant="secondary" data-slot="downloads">
            <DownloadIcon className="size-3" /> {compactNumber(shown.numDownloads)}
          </Badge>
        </div>
        {likeError && <p className="text-sm text-destructive">{likeError}</p>}
        {loadError && <p className="text-sm text-destructive">{loadError}</p>}
        <Separator />
        {loading ? (
          <div data-slot="detail-loading" className="flex flex-col gap-2">
            <Skeleton className="h-4 w-full" />
            <Skeleton className="h-4 w-5/6" />
            <Skeleton className="h-4 w-2/3" />
          </div>
        ) : (
          <>
            {shown.description?.trim() && <p data-slot="detail-description" className="text-sm">{shown.description}</p>}
            <section className="flex flex-col gap-2">
              <h3 className="text-xs font-medium tracking-wide text-muted-foreground uppercase">Category</h3>
              <span>
                <Badge variant="outline">{shown.category}</Badge>
              </span>
            </section>
            {shown.activeEffects.length > 0 && (
              <section className="flex flex-col gap-2">
                <h3 className="text-xs font-medium tracking-wide text-muted-foreground uppercase">Effects</h3>
                <div className="flex flex-wrap gap-1">
                  {shown.activeEffects.map((effect) => (
                    <Badge key={effect} variant="secondary">
                      {effect}
                    </Badge>
                  ))}
                </div>
              </section>
            )}
          </>
        )}
      </div>
    </div>
  );
}
